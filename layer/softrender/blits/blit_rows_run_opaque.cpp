/*
 * Holds the opaque-run route's table of general loops, built in this unit.
 */
#include "layer/softrender/blits/blit_rows_general.h"

namespace layer::blit {

RowFunction RunOpaqueRow(int index) {
    return GeneralRow<Route::RunOpaque>(index);
}

}  // namespace layer::blit
