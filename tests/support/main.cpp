#include <gmock/gmock.h>

#include "host/host_classes.h"
#include "tevrin/exports.h"

namespace {

// No test may leave an object of the library behind.
class ModuleIsIdle : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo& /*test*/) override { EXPECT_EQ(DllCanUnloadNow(), tevrin::S_OK); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ModuleIsIdle);
  tevrin::host::RegisterHostClasses();
  return RUN_ALL_TESTS();
}
