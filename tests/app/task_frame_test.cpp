/*
 * Runs small lambdas through RunTaskSteps and checks the two results it leaves: the returned
 * status, and standard error holding either the exception's message plus a line end or nothing.
 */
#include "app/task_frame.hpp"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "base/message_error.hpp"

namespace zelvanor {
namespace {

TEST(RunTaskSteps, TheFirstFailureEndsTheTaskWithItsMessageAndStatusOne) {
    struct Case {
        const char* what;
        int (*steps)();
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"steps without a status", +[] { return RunTaskSteps([] {}); }, 0, ""},
        {"the steps' own status", +[] { return RunTaskSteps([] { return 1; }); }, 1, ""},
        {"a message of the program", +[] { return RunTaskSteps([] { ThrowComposed("Cannot write x: full"); }); }, 1,
         "Cannot write x: full\n"},
        {"another exception", +[] { return RunTaskSteps([] { throw std::runtime_error("bad"); }); }, 1, "bad\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        // The steps must run between starting the capture and fetching it, because fetching also
        // ends the capture.
        const int status = c.steps();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
    }
}

TEST(RunTaskSteps, UsageErrorsPassOnToTheCommandLine) {
    testing::internal::CaptureStderr();
    // A usage error escapes to the caller with nothing printed, unlike the runtime_error above,
    // which is turned into status 1.
    EXPECT_THROW(RunTaskSteps([] { throw cUsageError("the option '--x' is required"); }), cUsageError);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace zelvanor
