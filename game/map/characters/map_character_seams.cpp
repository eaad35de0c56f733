/*
 * Links the map's characters to the map view. Events are updated by index, one sprite is built per
 * event, hero and member, and each draw-order entry carries an item number that DrawSpriteItem
 * decodes with the same scheme. That scheme is an event's index at 0 and above, kHeroItem for the
 * hero, and kHeroItem - 1 - n for member n. Sprites refer to characters by owner and index, and
 * drawing skips any item whose index lies past the sprite lists.
 */
#include "game/map/characters/map_character_seams.h"

#include "game/map/characters/character_sprite.h"
#include "game/map/characters/event_character.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"
#include "game/map/view/map_view.h"

namespace game {
namespace {

using Owner = CharacterSprite::Owner;
using Kind = DrawOrderEntry::Kind;

DrawOrderEntry EntryOf(const MapCharacter& character, Kind kind, int item) {
    // Sorted by foot y, so lift and the jump arc do not change the draw order.
    return {kind, item, GetCharacterFootScreenY(character, true), character.spriteCellHeight};
}

Kind EventKind(const EventCharacter& event) {
    // On-top drawing takes precedence over pass-through.
    if (event.drawOnTop != 0)
        return Kind::kOnTopEvent;
    return event.passThrough != 0 ? Kind::kPassThroughEvent : Kind::kEvent;
}

}  // namespace

void UpdateMapCharacters(MapState& mapState) {
    // By index: an event's parallel page may change the list under the loop.
    for (std::size_t i = 0; i < mapState.eventCharacters.size(); ++i)
        UpdateEventCharacter(mapState.eventCharacters[i]);
}

void PlaceHeroAfterTransfer(int x, int y) {
    Party& hero = TheParty;
    // Transfers give coordinates in half tiles.
    PlaceCharacterAndCenterView(hero, x, y, 1);
    if (hero.walkingAnimation != 0 || hero.steppingAnimation != 0)
        hero.pattern = hero.standPattern;
    hero.animationAccumulator = 0.0;
    // Resets the recorded shadow so that UpdateHero's comparison rewrites pageBytes[0], unless the
    // shadow variable is itself -1.
    hero.appliedShadow = -1;
}

void GatherPartyAfterTransfer() {
    GatherParty(TheParty);
}

void BuildCharacterSprites(MapView& mapView) {
    CharacterSprites& sprites = mapView.sprites;
    sprites.events.clear();
    for (std::size_t i = 0; i < TheMapState.eventCharacters.size(); ++i)
        sprites.events.emplace_back(Owner::kEvent, static_cast<int>(i));
    sprites.hero = CharacterSprite(Owner::kHero, 0);
    sprites.members.clear();
    for (std::size_t n = 0; n < TheParty.members.size(); ++n)
        sprites.members.emplace_back(Owner::kMember, static_cast<int>(n));
}

std::vector<DrawOrderEntry> CollectDrawOrderEntries(const MapView&) {
    std::vector<DrawOrderEntry> entries;
    const auto& events = TheMapState.eventCharacters;
    for (std::size_t i = 0; i < events.size(); ++i)
        entries.push_back(EntryOf(events[i], EventKind(events[i]), static_cast<int>(i)));
    entries.push_back(EntryOf(TheParty, Kind::kHero, kHeroItem));
    for (std::size_t n = 0; n < TheParty.members.size(); ++n)
        entries.push_back(
            EntryOf(TheParty.members[n], Kind::kPartyMember, kHeroItem - 1 - static_cast<int>(n)));
    return entries;
}

void DrawSpriteItem(MapView& mapView, int item) {
    CharacterSprites& sprites = mapView.sprites;
    if (item >= 0) {
        if (static_cast<std::size_t>(item) < sprites.events.size())
            DrawCharacterSprite(sprites.events[static_cast<std::size_t>(item)]);
    } else if (item == kHeroItem) {
        DrawCharacterSprite(sprites.hero);
    } else {
        // Reverses the kHeroItem - 1 - n numbering from CollectDrawOrderEntries.
        const auto member = static_cast<std::size_t>(kHeroItem - 1 - item);
        if (member < sprites.members.size())
            DrawCharacterSprite(sprites.members[member]);
    }
}

}  // namespace game
