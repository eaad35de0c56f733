#pragma once

// A busy game for the save benchmarks, made in the running demo game.
#include <vector>

#include "game/core/databases/database.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/map_state/map_change.h"
#include "game/map/map_state/map_state.h"
#include "game/presentation/pictures/picture_list.h"

namespace busy_game {

constexpr int kVariablesPerSet = 5000;
constexpr int kStringVariables = 1000;
constexpr int kEventCopies = 15;
constexpr int kPictures = 40;
constexpr int kDataBaseRecords = 300;

// The demo's start map with its events repeated, every variable set and a thousand string
// variables filled, pictures of each kind mid-transition, a tone, and a changeable database of
// three hundred records of twenty numbers and five texts.
inline void Make() {
    game::ChangeMap(game::TheMapState, 0);
    std::vector<game::EventCharacter> crowd = game::TheMapState.eventCharacters;
    for (int copy = 1; copy < kEventCopies; ++copy)
        crowd.insert(crowd.end(), game::TheMapState.eventCharacters.begin(),
                     game::TheMapState.eventCharacters.end());
    game::TheMapState.eventCharacters = crowd;
    for (auto& set : game::TheVariableStore.variableSets) {
        set.resize(kVariablesPerSet);
        for (int i = 0; i < kVariablesPerSet; ++i)
            set[static_cast<std::size_t>(i)] = i * 7;
    }
    game::TheVariableStore.stringVariables.assign(kStringVariables, "a string variable text");
    game::TheMainInterpreter.ToneCurrent = {-40, 10, 20};
    game::ThePictureList.Pictures.clear();
    for (int n = 0; n < kPictures; ++n) {
        game::Picture picture(n);
        picture.IsStringPicture = n % 3 == 1 ? 1 : 0;
        picture.IsWindowPicture = n % 3 == 2 ? 1 : 0;
        picture.ImageName = "Picture\\sun.png";
        picture.Text.SourceText = "a picture's text";
        picture.Duration = 60;
        picture.Remaining = 30;
        game::ThePictureList.Pictures.push_back(picture);
    }
    game::ThePictureList.RebuildPictureHints();
    game::DataBaseType& type = game::CDataBase.types.at(0);
    type.contentCodes.clear();
    for (int c = 0; c < 20; ++c)
        type.contentCodes.push_back(1000 + c);
    for (int c = 0; c < 5; ++c)
        type.contentCodes.push_back(2000 + c);
    game::DataBaseRecord record;
    record.numbers.assign(20, 12345);
    record.strings.assign(5, "a record's text");
    type.records.assign(kDataBaseRecords, record);
}

}  // namespace busy_game
