// Choosing the script a start runs when none was named.
#include "app/script_file.h"
#include "test_support.h"

using namespace orvel;
using orvel::testing::RecordingUser;

TEST(ScriptFile, ACancelledFileDialogAsksNothingMore)
{
    RecordingUser user;
    user.inputs = {QStringLiteral("typed.kiv")};
    EXPECT_EQ(askForScript(user), std::nullopt);
    EXPECT_EQ(user.inputs.size(), 1u);  // no input box was shown
}
