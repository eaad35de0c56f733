#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/interpreter/messages/message_text.h"

namespace game {

class EventInterpreter;

// A text command whose result would pass its target's room (VariableStore::TextRoom: the
// bound of one string, or less where the total of the texts leaves less) is refused before the
// result is built, so that a refusal in a loop costs no pass over a long text. Operands held
// as texts are weighed as they are held; a text put in is weighed as its references expand
// (ExpandMessageTextWithin), and a result that passes the room only once its codes are
// converted is refused when it is stored.

// The most bytes of a result that a command builds before it is weighed: the store weighs it as
// it puts it, and building it first costs little.
inline constexpr std::size_t kShortResultBytes = std::size_t{64} << 10;

// The room of a command's target, weighed as the command builds its result. The target's
// present text and its room are read once, when first needed: a result no longer than the
// present text cannot pass the room, nor is a short one weighed here.
class TargetRoom {
  public:
    TargetRoom(const EventInterpreter& interpreter, std::int32_t targetId);

    // The bytes of the target's present text; 0 when it holds none.
    std::size_t PresentBytes();
    // True, after the bound's report, when a result of `bytes` passes the room.
    bool Passes(std::size_t bytes);
    // The room an expansion may take after `keptBytes` of the target's text: the room less
    // those, 0 when they leave none, read only when the expansion replaces a reference.
    class Expansion final : public ExpansionRoom {
      public:
        Expansion(TargetRoom& room, std::size_t keptBytes) : room_(room), keptBytes_(keptBytes) {}
        std::size_t Bytes() const override { return room_.After(keptBytes_); }

      private:
        TargetRoom& room_;
        std::size_t keptBytes_;
    };
    Expansion ExpansionAfter(std::size_t keptBytes) { return Expansion(*this, keptBytes); }
    // The most bytes a command may add after `keptBytes` of the target's text.
    std::size_t After(std::size_t keptBytes);
    // Reads the target again when next needed, once a command changed the texts on its way.
    void Refresh();

  private:
    std::size_t Room();

    const EventInterpreter& interpreter_;
    std::int32_t targetId_;
    std::optional<std::size_t> presentBytes_;
    std::optional<std::size_t> room_;
};

// True, after the bound's report, when `addedBytes` put into the target, after its present text
// when `appends` is set, pass its room.
bool ResultPassesBound(TargetRoom& room, std::size_t addedBytes, bool appends);

// The same with the held text of `sourceId` put in; false when that holds no text.
bool ResultOfHeldTextPassesBound(const EventInterpreter& interpreter, TargetRoom& room,
                                 std::int32_t sourceId, bool appends);

}  // namespace game
