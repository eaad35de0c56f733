// A clang plugin that judges the headers the game includes of the layer as the compiler reads
// them: it prints a line "fault: ..." for each function of the game they let the game hand the
// layer in a way marked neither CallUp nor CallDuring, and "call up: layer::Entry" for each
// entry that takes a CallUp and each variable that holds one. Its arguments
// (-fplugin-arg-call_marks-root=<folder>) name the source roots whose layer/ folder holds the
// headers. It prints nothing when the compiler found errors: the check names those.

#include "tests/call_marks/entry_headers.h"
#include "tests/call_marks/handed_functions.h"

#include <clang/AST/ASTConsumer.h>
#include <clang/AST/ASTContext.h>
#include <clang/AST/RecursiveASTVisitor.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Frontend/FrontendAction.h>
#include <clang/Frontend/FrontendPluginRegistry.h>
#include <clang/Lex/Lexer.h>
#include <llvm/Support/raw_ostream.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace call_marks {
namespace {

// Each fault line reads: the place in the header, one of these texts, then the declaration as
// written.
constexpr const char* kUnmarked =
    "hands the layer a function marked neither CallUp nor CallDuring:";
constexpr const char* kLeftToTemplate =
    "hands the layer a value of a type left to a template, which may be a function:";

// Walks the translation unit once, judging each declaration that lies in an entry header; faults
// and CallUp takers go into sorted sets, so the printed lines come out in a fixed order with
// duplicates dropped.
class EntryJudge : public clang::RecursiveASTVisitor<EntryJudge> {
  public:
    EntryJudge(const clang::ASTContext& context, const EntryHeaders& headers)
        : context_(context), headers_(headers) {}

    // Only the declarations of the entry headers are judged, not their bodies or initializers,
    // nor a template's instances (its own declaration is judged).
    bool TraverseDecl(clang::Decl* declaration) {
        // The translation unit itself lies in no header, so it is let through to reach its
        // children; any other declaration outside the headers is skipped along with everything
        // inside it.
        if (declaration != nullptr && !llvm::isa<clang::TranslationUnitDecl>(declaration) &&
            !headers_.Hold(declaration)) {
            return true;
        }
        return RecursiveASTVisitor::TraverseDecl(declaration);
    }
    // Returning true without descending leaves bodies and initializers, and whatever is declared
    // inside them, unvisited.
    bool TraverseStmt(clang::Stmt*, DataRecursionQueue* = nullptr) { return true; }

    bool VisitFunctionDecl(clang::FunctionDecl* function) {
        // Implicit functions and deduction guides are made by the compiler, not written, so their
        // parameters are not judged.
        if (function->isImplicit() || llvm::isa<clang::CXXDeductionGuideDecl>(function)) {
            return true;
        }
        bool takes_call_up = false;
        for (const clang::ParmVarDecl* parameter : function->parameters()) {
            HandedFunctions handed = ReadHandedFunctions(parameter->getType(), headers_);
            // A function takes a CallUp when any one of its parameters holds one.
            takes_call_up = takes_call_up || handed.call_up;
            std::string written =
                function->getQualifiedNameAsString() + "(" + TextOf(parameter) + ")";
            // An unmarked function outranks a type left to a template: a parameter with both gets
            // only the unmarked fault.
            if (handed.unmarked) {
                Fault(parameter, kUnmarked, written);
            } else if (handed.left_to_template) {
                Fault(parameter, kLeftToTemplate, written);
            }
        }
        if (takes_call_up) {
            // The qualified name has no parameters, so overloads of one name give a single line.
            calls_up_.insert(function->getQualifiedNameAsString());
        }
        return true;
    }

    bool VisitVarDecl(clang::VarDecl* variable) {
        // Parameters are judged with their function or template; only variables at namespace or
        // class scope are read here.
        if (llvm::isa<clang::ParmVarDecl>(variable) || variable->isLocalVarDecl()) {
            return true;
        }
        HandedFunctions handed = ReadHandedFunctions(variable->getType(), headers_);
        // Unlike a parameter, a variable whose type is left to a template raises no fault.
        if (handed.call_up) {
            calls_up_.insert(variable->getQualifiedNameAsString());
        }
        if (handed.unmarked) {
            Fault(variable, kUnmarked, TextOf(variable));
        }
        return true;
    }

    // A field is judged only for unmarked functions; the CallUps it holds count when its struct is
    // read as part of a type that holds it.
    bool VisitFieldDecl(clang::FieldDecl* field) {
        if (ReadHandedFunctions(field->getType(), headers_).unmarked) {
            Fault(field, kUnmarked, TextOf(field));
        }
        return true;
    }

    // An alias is judged by what it names, so a function type given a name of its own is a fault
    // where the alias is written.
    bool VisitTypedefNameDecl(clang::TypedefNameDecl* alias) {
        if (ReadHandedFunctions(alias->getUnderlyingType(), headers_).unmarked) {
            Fault(alias, kUnmarked, TextOf(alias));
        }
        return true;
    }

    bool VisitNonTypeTemplateParmDecl(clang::NonTypeTemplateParmDecl* parameter) {
        HandedFunctions handed = ReadHandedFunctions(parameter->getType(), headers_);
        if (handed.unmarked) {
            Fault(parameter, kUnmarked, TextOf(parameter));
        } else if (handed.left_to_template) {
            Fault(parameter, kLeftToTemplate, TextOf(parameter));
        }
        return true;
    }

    // Faults print before the call-up lines, each group in sorted order.
    void Print() const {
        for (const std::string& fault : faults_) {
            llvm::outs() << "fault: " << fault << "\n";
        }
        for (const std::string& entry : calls_up_) {
            llvm::outs() << "call up: " << entry << "\n";
        }
    }

  private:
    // The declaration as written, its white space folded.
    std::string TextOf(const clang::Decl* declaration) const {
        const clang::SourceManager& sources = context_.getSourceManager();
        // Turns the declaration's token range into a range of file characters, so getSourceText
        // reads through the end of its last token.
        clang::CharSourceRange range = clang::Lexer::makeFileCharRange(
            clang::CharSourceRange::getTokenRange(declaration->getSourceRange()), sources,
            context_.getLangOpts());
        std::string text =
            clang::Lexer::getSourceText(range, sources, context_.getLangOpts()).str();
        std::string folded;
        for (char character : text) {
            // Each run of spaces, tabs or line breaks becomes one space and leading ones are
            // dropped: "int\n    (*f)(int)" becomes "int (*f)(int)".
            bool space =
                character == ' ' || character == '\t' || character == '\n' || character == '\r';
            if (!space) {
                folded += character;
            } else if (!folded.empty() && folded.back() != ' ') {
                folded += ' ';
            }
        }
        return folded;
    }

    void Fault(const clang::Decl* declaration, const char* what, const std::string& written) {
        faults_.insert(headers_.Place(declaration) + " " + what + " " + written);
    }

    const clang::ASTContext& context_;
    const EntryHeaders& headers_;
    std::set<std::string> faults_;
    std::set<std::string> calls_up_;
};

class CallMarksConsumer : public clang::ASTConsumer {
  public:
    explicit CallMarksConsumer(std::vector<std::string> roots) : roots_(std::move(roots)) {}

    void HandleTranslationUnit(clang::ASTContext& context) override {
        if (context.getDiagnostics().hasErrorOccurred()) {
            return;
        }
        // EntryHeaders caches the path of each file, so one instance serves the whole traversal.
        EntryHeaders headers(context.getSourceManager(), roots_);
        EntryJudge judge(context, headers);
        judge.TraverseDecl(context.getTranslationUnitDecl());
        judge.Print();
    }

  private:
    std::vector<std::string> roots_;
};

class CallMarksAction : public clang::PluginASTAction {
  protected:
    std::unique_ptr<clang::ASTConsumer> CreateASTConsumer(clang::CompilerInstance&,
                                                          llvm::StringRef) override {
        return std::make_unique<CallMarksConsumer>(roots_);
    }

    bool ParseArgs(const clang::CompilerInstance& compiler,
                   const std::vector<std::string>& arguments) override {
        const std::string root = "root=";
        for (const std::string& argument : arguments) {
            // The prefix is checked with compare: "root=/src" adds "/src", while any other
            // argument ends the parse with an error.
            if (argument.compare(0, root.size(), root) != 0) {
                clang::DiagnosticsEngine& diagnostics = compiler.getDiagnostics();
                diagnostics.Report(diagnostics.getCustomDiagID(
                    clang::DiagnosticsEngine::Error, "call_marks takes only root=<folder>: %0"))
                    << argument;
                // Returning false tells clang the plugin's arguments were refused.
                return false;
            }
            roots_.push_back(argument.substr(root.size()));
        }
        return true;
    }

    // The plugin runs after the main action, so the compile itself still happens.
    ActionType getActionType() override { return AddAfterMainAction; }

  private:
    std::vector<std::string> roots_;
};

clang::FrontendPluginRegistry::Add<CallMarksAction> registration(
    "call_marks", "judges the marks of the functions the game hands the layer");

}  // namespace
}  // namespace call_marks
