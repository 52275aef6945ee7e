#include "compiler/finish_model.h"

#include <string>

#include "model/status_codes.h"
#include "output/competition_codes.h"

namespace compiler {

int32_t finish_model(model::Scenario& model) {
  model::ServiceRecord& scenario_record = model.service_table[model::kScenarioRecord];
  model::Cell& cell1 = model.cell(1);

  if (scenario_record.word_a != 0 || cell1.value_a != 0) return model::status::kReservedSlotA;
  scenario_record.word_a = 610;
  cell1.value_a = 5121;
  if (scenario_record.time_s != 0 || cell1.value_b != 0) return model::status::kReservedSlotB;
  // A name with no Windows-1252 byte has no codes; the service file's
  // encoding refuses the same text, so no file ever holds them.
  std::string window;
  if (!output::code_window(model, &window)) {
    scenario_record.time_s = output::weighted_competition_code(window);
    cell1.value_b = output::plain_competition_code(window);
  }
  return 0;
}

}  // namespace compiler
