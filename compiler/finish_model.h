// The last step of every compile: the reserved-slot checks, the fixed
// values and the competition codes. Pure; writing the files is the job's.
#pragma once

#include <cstdint>

#include "model/scenario.h"

namespace compiler {

// Needs the cell track with at least cells 0 and 1. Returns 1250 or 1251
// when a reserved slot was already used (the run then ends through the
// " Errore n. " message with this code, and nothing may be written), else 0.
int32_t finish_model(model::Scenario& model);

}  // namespace compiler
