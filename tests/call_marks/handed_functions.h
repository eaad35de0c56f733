#pragma once

#include "tests/call_marks/entry_headers.h"

#include <clang/AST/Type.h>

namespace call_marks {

// What a type of the entry headers hands the layer, read through its aliases, pointers,
// references, arrays and template arguments to what the compiler makes of it.
struct HandedFunctions {
    // A CallUp: written so, or held by an alias, a template's argument or a struct of the entry
    // headers (to any depth).
    bool call_up = false;
    // A function marked neither CallUp nor CallDuring: a function type (a parameter of one
    // decays to a pointer), a pointer, reference or member pointer to one, or a template's
    // argument that is one (a std::function's, a std::add_pointer_t's); or a class with virtual
    // functions (its own or its bases', the class not final), which the game may implement.
    bool unmarked = false;
    // A type left to a template (a template's parameter, an `auto` parameter), which may be a
    // function.
    bool left_to_template = false;
};

// Reads <type>. The marks are the alias templates layer::CallUp and layer::CallDuring of the
// entry headers; what a mark holds is the marked function. The structs of the entry headers
// are read here for the CallUps they hold, and are judged for the rest as declarations of
// their own.
HandedFunctions ReadHandedFunctions(clang::QualType type, const EntryHeaders& headers);

}  // namespace call_marks
