/*
 * Collects event commands one call at a time, with Add and AddRoute returning the builder for
 * chaining. Build copies them and appends an end command, so it can be called more than once and
 * each result ends exactly once.
 */
#include "tools/lib/data_writers/command_list_builder.h"

#include <utility>

namespace tools {

CommandListBuilder& CommandListBuilder::Add(std::int32_t code, std::vector<std::int32_t> args,
                                            std::vector<std::string> strings, std::int8_t indent) {
    game::EventCommand command;
    // The command code is stored as the first element of args, ahead of the caller's arguments;
    // for example, Add(101, {3, 4}) gives args {101, 3, 4}.
    command.args = {code};
    command.args.insert(command.args.end(), args.begin(), args.end());
    command.strings = std::move(strings);
    command.indent = indent;
    commands_.push_back(std::move(command));
    return *this;
}

CommandListBuilder& CommandListBuilder::AddRoute(std::int32_t code, std::vector<std::int32_t> args,
                                                 game::MoveRoute route, std::int8_t indent) {
    Add(code, std::move(args), {}, indent);
    // Add has just pushed this line, so back() is the new command and the route attaches to it
    // alone.
    commands_.back().route.push_back(std::move(route));
    return *this;
}

std::vector<game::EventCommand> CommandListBuilder::Build() const {
    std::vector<game::EventCommand> list = commands_;
    game::EventCommand end;
    end.args = {game::EventCommand::kEndCode};
    list.push_back(std::move(end));
    return list;
}

}  // namespace tools
