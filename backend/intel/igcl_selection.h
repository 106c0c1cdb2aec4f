// What the control-library branch of the Intel initialisers leaves behind, for the
// transfers and the power features.
#pragma once

#include "igcl_library.h"

namespace igcl {

// The display output that every transfer and power request addresses; 0 when none
// was chosen.
Handle ChosenDisplay();

}  // namespace igcl
