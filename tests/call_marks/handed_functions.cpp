/*
 * Reads a type for the functions it lets the game hand the layer. Walk peels aliases, pointers,
 * references, member pointers, arrays and sugar one step at a time, stops at a CallUp or
 * CallDuring mark, and descends into template arguments and into structs of the entry headers. A
 * Reading serves one type: it gathers flags in found_, while records_entered_ keeps what is found
 * inside a struct from raising unmarked or left_to_template, so only CallUps are gathered there.
 * records_read_ reads each struct at most once, which also ends the walk through structs that
 * refer to themselves.
 */
#include "tests/call_marks/handed_functions.h"

#include <clang/AST/Attr.h>
#include <clang/AST/DeclCXX.h>
#include <clang/AST/DeclTemplate.h>
#include <llvm/ADT/ArrayRef.h>

#include <set>

namespace call_marks {
namespace {

enum class Mark { kNone, kCallUp, kCallDuring };

Mark MarkOf(const clang::TemplateSpecializationType& type, const EntryHeaders& headers) {
    const auto* alias = llvm::dyn_cast_or_null<clang::TypeAliasTemplateDecl>(
        type.getTemplateName().getAsTemplateDecl());
    // Only an alias template declared in an entry header is a mark; an alias of the same name
    // elsewhere is none.
    if (alias == nullptr || !headers.Hold(alias)) {
        return Mark::kNone;
    }
    std::string name = alias->getQualifiedNameAsString();
    if (name == "layer::CallUp") {
        return Mark::kCallUp;
    }
    return name == "layer::CallDuring" ? Mark::kCallDuring : Mark::kNone;
}

class Reading {
  public:
    explicit Reading(const EntryHeaders& headers) : headers_(headers) {}

    HandedFunctions Read(clang::QualType type) {
        Walk(type);
        return found_;
    }

  private:
    void Walk(clang::QualType type);
    void WalkArguments(llvm::ArrayRef<clang::TemplateArgument> arguments);
    // The members and bases of a struct of the entry headers, for the CallUps they hold.
    void WalkRecord(const clang::CXXRecordDecl* record);
    // A class with virtual functions that a class of the game may give its own: the layer calls
    // the game's functions through it.
    void NoteInterface(const clang::CXXRecordDecl* record);

    void NoteUnmarked() {
        if (records_entered_ == 0) {
            found_.unmarked = true;
        }
    }
    void NoteLeftToTemplate() {
        if (records_entered_ == 0) {
            found_.left_to_template = true;
        }
    }

    const EntryHeaders& headers_;
    HandedFunctions found_;
    int records_entered_ = 0;
    std::set<const clang::CXXRecordDecl*> records_read_;
};

void Reading::Walk(clang::QualType type) {
    while (!type.isNull()) {
        const clang::Type* node = type.getTypePtr();
        if (const auto* special = llvm::dyn_cast<clang::TemplateSpecializationType>(node)) {
            Mark mark = MarkOf(*special, headers_);
            if (mark != Mark::kNone) {
                // A mark ends the walk, so what it holds is not read: a plain function inside
                // CallDuring raises nothing, and CallDuring sets no flag.
                found_.call_up = found_.call_up || mark == Mark::kCallUp;
                return;
            }
            // Arguments are read before anything else, so std::function<void()> is caught through
            // its argument void() though the class lies in no entry header.
            WalkArguments(special->template_arguments());
            // An alias template that is no mark is read through to the type it names.
            if (special->isTypeAlias()) {
                type = special->getAliasedType();
                continue;
            }
            // For a class template, the template's pattern is read for its members and bases, not
            // the instance its arguments make.
            if (const auto* held = llvm::dyn_cast_or_null<clang::ClassTemplateDecl>(
                    special->getTemplateName().getAsTemplateDecl())) {
                NoteInterface(held->getTemplatedDecl());
                WalkRecord(held->getTemplatedDecl());
            }
            return;
        }
        // A parameter's array or function, as written: its decayed pointer says less.
        if (const auto* adjusted = llvm::dyn_cast<clang::AdjustedType>(node)) {
            type = adjusted->getOriginalType();
            continue;
        }
        // A function type reached through any pointers, references, member pointers or arrays is
        // an unmarked function.
        if (llvm::isa<clang::FunctionType>(node)) {
            NoteUnmarked();
            return;
        }
        if (const auto* pointer = llvm::dyn_cast<clang::PointerType>(node)) {
            type = pointer->getPointeeType();
            continue;
        }
        if (const auto* reference = llvm::dyn_cast<clang::ReferenceType>(node)) {
            type = reference->getPointeeType();
            continue;
        }
        if (const auto* member = llvm::dyn_cast<clang::MemberPointerType>(node)) {
            type = member->getPointeeType();
            continue;
        }
        if (const auto* array = llvm::dyn_cast<clang::ArrayType>(node)) {
            type = array->getElementType();
            continue;
        }
        if (const auto* record_type = llvm::dyn_cast<clang::RecordType>(node)) {
            const auto* record = llvm::dyn_cast<clang::CXXRecordDecl>(record_type->getDecl());
            NoteInterface(record);
            // For an instance of a class template, its arguments are read and its pattern stands
            // for its members; a member of the template's parameter type is then suppressed, since
            // it lies inside a record.
            if (const auto* special =
                    llvm::dyn_cast_or_null<clang::ClassTemplateSpecializationDecl>(record)) {
                WalkArguments(special->getTemplateArgs().asArray());
                NoteInterface(special->getSpecializedTemplate()->getTemplatedDecl());
                WalkRecord(special->getSpecializedTemplate()->getTemplatedDecl());
            } else {
                WalkRecord(record);
            }
            return;
        }
        // Sugar is removed one step at a time so a mark stays visible: with using F =
        // layer::CallUp<void()>, a parameter of type F desugars to the CallUp and is a mark.
        clang::QualType desugared = node->getLocallyUnqualifiedSingleStepDesugaredType();
        // A type that desugars no further ends here; a builtin such as int finds nothing.
        if (desugared.getTypePtr() != node) {
            type = desugared;
            continue;
        }
        // A template's parameter, or a name that only an instance of the template resolves; a
        // class template's own name inside it is no such type.
        if (node->isDependentType() && !llvm::isa<clang::InjectedClassNameType>(node)) {
            NoteLeftToTemplate();
        }
        return;
    }
}

void Reading::WalkArguments(llvm::ArrayRef<clang::TemplateArgument> arguments) {
    for (const clang::TemplateArgument& argument : arguments) {
        // Only type arguments are walked; value and template arguments are passed over, and packs
        // are opened recursively.
        if (argument.getKind() == clang::TemplateArgument::Type) {
            Walk(argument.getAsType());
        } else if (argument.getKind() == clang::TemplateArgument::Pack) {
            WalkArguments(argument.getPackAsArray());
        }
    }
}

void Reading::NoteInterface(const clang::CXXRecordDecl* record) {
    // Only the definition says whether the class is polymorphic; a class with no definition raises
    // nothing.
    record = record == nullptr ? nullptr : record->getDefinition();
    // For example, a parameter of type Listener& with struct Listener { virtual void On(); } is
    // unmarked.
    if (record != nullptr && record->isPolymorphic() && !record->hasAttr<clang::FinalAttr>()) {
        NoteUnmarked();
    }
}

void Reading::WalkRecord(const clang::CXXRecordDecl* record) {
    record = record == nullptr ? nullptr : record->getDefinition();
    // insert fails for a struct already read in this Reading, so a struct holding a pointer to
    // itself stops here.
    if (record == nullptr || !headers_.Hold(record) || !records_read_.insert(record).second) {
        return;
    }
    // While this is above zero, only call_up can be set.
    ++records_entered_;
    for (const clang::FieldDecl* field : record->fields()) {
        Walk(field->getType());
    }
    // Bases are read like fields, so a CallUp held by a base counts for the struct that derives
    // from it.
    for (const clang::CXXBaseSpecifier& base : record->bases()) {
        Walk(base.getType());
    }
    --records_entered_;
}

}  // namespace

HandedFunctions ReadHandedFunctions(clang::QualType type, const EntryHeaders& headers) {
    // Each call makes a fresh Reading, so a struct read for one type is read again for the next.
    return Reading(headers).Read(type);
}

}  // namespace call_marks
