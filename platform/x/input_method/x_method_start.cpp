#include "platform/x/input_method/x_method_start.h"

#include "platform/x/input_method/x_method_return.h"

namespace platform {

void PrepareXInputMethod() {
    AwaitTheReturnOfMethodsThatEnd();
}

}  // namespace platform
