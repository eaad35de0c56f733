#include "platform/system/end_handlers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string calls;
// The handlers First asks another of.
platform::EndHandlers* asked = nullptr;

void Second() {
    calls += "second ";
}

// Asks for another handler while the handlers are being called.
void First() {
    calls += "first ";
    asked->Add(&Second);
}

// Each handler is kept once, called in the order asked for, and one asked for while they are
// called is called too: a handler that asks for another never leaves the list half read.
TEST(EndHandlers, EachOnceInOrderAndOneAskedForMeanwhileToo) {
    platform::EndHandlers handlers;
    asked = &handlers;
    calls.clear();
    handlers.Add(&First);
    handlers.Add(&First);
    handlers.CallAll();
    EXPECT_EQ(calls, "first second ");
    calls.clear();
    handlers.CallAll();
    EXPECT_EQ(calls, "first second ");
}

}  // namespace
