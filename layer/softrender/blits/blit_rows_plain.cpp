/*
 * Holds the plain route's table of general loops, built in this unit.
 */
#include "layer/softrender/blits/blit_rows_general.h"

namespace layer::blit {

RowFunction PlainRow(int index) {
    return GeneralRow<Route::Plain>(index);
}

}  // namespace layer::blit
