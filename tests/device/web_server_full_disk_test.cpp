// The phone page on a device whose disk is full: a request refused for want of space says so.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "device/device_driver.h"
#include "device/web_server.h"

namespace murvi::device {
namespace {

// The answer to `body` posted to `path` by a phone whose temporary folder, and with it its
// device, is a small filesystem filled up after the phone started. Run in a child with a mount
// namespace of its own, so that nothing leaks to the machine; empty when this machine gives
// no private mount.
std::optional<std::string> answerOnAFullDisk(const std::string& path, const std::string& body) {
  int answer[2];
  if (::pipe(answer) != 0) return std::nullopt;
  pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", "/tmp", "tmpfs", 0, "size=32m") != 0)
      ::_exit(77);
    std::string reply;
    {
      DeviceDriver::Options options;
      options.binDir = MURVI_BIN_DIR;
      options.appProgram = "device_test_counter_app_fixture";
      DeviceDriver phone(options);
      WebServer server(phone.host());
      if (!server.start(0)) ::_exit(2);
      // The rest of the disk, filled.
      if (std::FILE* filler = std::fopen("/tmp/filler", "w")) {
        const std::string block(64 * 1024, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               std::fflush(filler) == 0) {
        }
        std::fclose(filler);
      }
      httplib::Client client("127.0.0.1", server.port());
      client.set_read_timeout(60, 0);
      auto res =
          client.Post(path, {{"Origin", "http://127.0.0.1:" + std::to_string(server.port())}}, body,
                      "application/json");
      reply = res ? std::to_string(res->status) + " " + res->body : "no answer";
    }
    [[maybe_unused]] auto written = ::write(answer[1], reply.data(), reply.size());
    ::_exit(0);
  }
  ::close(answer[1]);
  std::string reply;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(answer[0], buffer, sizeof buffer)) > 0) reply.append(buffer, n);
  ::close(answer[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the phone ended: " << status;
  return reply;
}

// The clock is a file of the device: moving it on a full disk used to answer only that the
// phone could not do it.
TEST(WebServerOnAFullDisk, AClockAdvanceSaysTheDiskIsFull) {
  auto reply = answerOnAFullDisk("/api/clock", R"({"advance":60})");
  if (!reply) GTEST_SKIP() << "this machine gives no private mount";
  EXPECT_EQ(reply->rfind("500 ", 0), 0u) << *reply;
  EXPECT_NE(reply->find("\"The phone could not do that. The device's disk is full. Free some "
                        "space, then try again.\""),
            std::string::npos)
      << *reply;
}

}  // namespace
}  // namespace murvi::device
