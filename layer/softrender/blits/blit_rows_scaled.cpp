/*
 * Holds the scaled route's table of general loops, built in this unit.
 */
#include "layer/softrender/blits/blit_rows_general.h"

namespace layer::blit {

RowFunction ScaledRow(int index) {
    return GeneralRow<Route::Scaled>(index);
}

}  // namespace layer::blit
