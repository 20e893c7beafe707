// Runs a piece of a test at a given time on the platform clock (a one-shot
// timer on a hidden window of its own), e.g. to answer a modal dialog that
// the test's next call opens. The hidden window is made again after the
// window system has been reset.
#pragma once

#include <functional>

namespace lexora::test {

void runAt(unsigned atMs, std::function<void()> call);

}  // namespace lexora::test
