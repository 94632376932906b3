#include "device/running_host.h"

#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/foundation/device_directory.h"

namespace murvi::device {

namespace foundation = platform::foundation;
using foundation::Json;

namespace {
std::filesystem::path file() { return foundation::DeviceDirectory::system() / "host.json"; }

std::optional<RunningHost> recorded() {
  auto text = foundation::readFile(file());
  if (!text) return std::nullopt;
  Json j = Json::parse(*text, nullptr, false);
  if (!j.is_object() || !j["pid"].is_number_integer() || !j["port"].is_number_integer()) {
    return std::nullopt;
  }
  RunningHost host{j["pid"].get<int>(), j["port"].get<int>()};
  if (host.pid <= 0 || host.port <= 0 || host.port > 65535) return std::nullopt;
  return host;
}
}  // namespace

std::optional<RunningHost> RunningHost::find() {
  auto host = recorded();
  // A record left by a host that ended (killed, crashed) names a process that is gone.
  if (!host || (::kill(host->pid, 0) != 0 && errno == ESRCH)) return std::nullopt;
  return host;
}

void RunningHost::publish(int port) {
  foundation::writeFileAtomically(file(), Json{{"pid", ::getpid()}, {"port", port}}.dump());
}

void RunningHost::withdraw() {
  auto host = recorded();
  if (host && host->pid == ::getpid()) {
    std::error_code ec;
    std::filesystem::remove(file(), ec);
  }
}

std::optional<Json> RunningHost::post(const std::string& path, const Json& body,
                                      int& status) const {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(2, 0);
  client.set_read_timeout(15, 0);
  auto res = client.Post(path.c_str(), body.dump(), "application/json");
  if (!res) return std::nullopt;
  Json answer = Json::parse(res->body, nullptr, false);
  // Another program that took the port after the host ended does not answer in JSON.
  if (!answer.is_object()) return std::nullopt;
  status = res->status;
  return answer;
}

}  // namespace murvi::device
