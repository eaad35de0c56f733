/*
 * Holds the translucent-run route's table of general loops, built here.
 */
#include "layer/softrender/blits/blit_rows_general.h"

namespace layer::blit {

RowFunction RunTranslucentRow(int index) {
    return GeneralRow<Route::RunTranslucent>(index);
}

}  // namespace layer::blit
