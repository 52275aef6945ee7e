// `scenarioc grammar --textmate`: the grammar table as an editor's
// highlighting grammar.
#include <memory>
#include <ostream>

#include "tools/cli/commands.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/textmate_grammar.h"

namespace tools::cli {

// --textmate is required, so `scenarioc grammar` alone is a usage error. The run never reads the
// flag's value, because TextMate is the only form.
Subcommand add_grammar_command(CLI::App& parent, const ToolContext& context) {
  // The flag's bool lives in a shared_ptr so the storage CLI11 writes into outlives this function.
  auto textmate = std::make_shared<bool>(false);
  CLI::App* command =
      parent.add_subcommand("grammar", "Prints the sources' grammar for an editor's highlighting");
  command->add_flag("--textmate", *textmate, "As a TextMate grammar (JSON), the only form there is")
      ->required();
  command->footer(
      "The grammar is written from the compiler's own table of keywords, so it is in step\n"
      "with what the compiler reads, as far as a grammar of regular expressions can be: which\n"
      "comment fields are passed over, only the language server's semantic tokens show.\n"
      "\n"
      "Exit status: 0 the grammar is printed; 2 bad usage.");
  // context is captured by reference and must outlive the run.
  return Subcommand{command, [&context] {
                      context.out << textmate_grammar();
                      return kExitOk;
                    }};
}

}  // namespace tools::cli
