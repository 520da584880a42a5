// Saves killed at random moments: the target is always one whole version, and what the
// killed saves left behind goes with the next save once it is stale.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "ktco/text_file.h"
#include "test_support.h"

namespace ktco {
namespace {

namespace fs = std::filesystem;

class KillDuringSave : public vexan_test::TempDirTest {};

TEST_F(KillDuringSave, TargetIsAlwaysWholeAndLeftoversGoWithTheNextSave) {
    // Two versions of a few megabytes, so that a kill often lands inside a write.
    const std::string versions[] = {std::string(3 << 20, 'a') + "end a", std::string(2 << 20, 'b') + "end b"};
    const std::string target = Path("diagram.ea4");
    WriteFileAtomic(target, versions[0]);
    const std::string prefix = TemporaryNamePrefix(target);
    std::mt19937 random(20261214);
    int kills = 0, torn = 0;
    for (int round = 0; round < 60; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) WriteFileAtomic(target, versions[i % 2]);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 30000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ++kills;
        const std::string now = ReadWholeFile(target);
        if (now != versions[0] && now != versions[1]) ++torn;
    }
    EXPECT_EQ(60, kills);
    EXPECT_EQ(0, torn);

    // What the killed saves left: temporaries of this target only, made stale by hand.
    WriteBytes("other.txt", "not ours");
    int left = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
        ++left;
        fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::minutes(2));
    }
    RecordProperty("leftovers", left);
    EXPECT_GT(left, 0);  // some kills did land inside a write
    WriteFileAtomic(target, versions[1]);
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_NE(0u, entry.path().filename().string().rfind(prefix, 0)) << entry.path();
    EXPECT_EQ(ReadBytes(Path("other.txt")), "not ours");
    EXPECT_EQ(ReadWholeFile(target), versions[1]);
}

}  // namespace
}  // namespace ktco
#endif
