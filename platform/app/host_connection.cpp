#include "platform/app/host_connection.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string_view>

#include "platform/app/host_protocol.h"
#include "platform/foundation/console.h"
#include "platform/foundation/run_loop.h"

namespace platform::app {

namespace {
// At most the first 120 bytes of a line, for the log.
std::string_view preview(std::string_view line) { return line.substr(0, 120); }
}  // namespace

HostConnection::HostConnection(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {
  if (::pipe2(stopPipe_, O_CLOEXEC) != 0) stopPipe_[0] = stopPipe_[1] = -1;
}

HostConnection::~HostConnection() {
  stop();
  stopWriter();
  if (stopPipe_[0] >= 0) ::close(stopPipe_[0]);
  if (stopPipe_[1] >= 0) ::close(stopPipe_[1]);
}

void HostConnection::keepStandardOutputForMessages() {
  std::cout.rdbuf(std::cerr.rdbuf());
  foundation::printLinesToStandardError();
}

HostConnection::Dispatch HostConnection::postToMainRunLoop() {
  return [](std::function<void()> job) { foundation::RunLoop::main().post(std::move(job)); };
}

HostConnection::Dispatch HostConnection::callDirectly() {
  return [](std::function<void()> job) { job(); };
}

void HostConnection::start(Handler onMessage, CloseHandler onClose, Dispatch dispatch) {
  stop();
  reader_ = std::thread([this, onMessage = std::move(onMessage), onClose = std::move(onClose),
                         dispatch = std::move(dispatch)]() mutable {
    readLoop(std::move(onMessage), std::move(onClose), std::move(dispatch));
  });
}

void HostConnection::stop() {
  if (!reader_.joinable()) return;
  if (stopPipe_[1] >= 0) {
    char byte = 1;
    // Ignored: a full pipe already holds a wake-up.
    [[maybe_unused]] auto n = ::write(stopPipe_[1], &byte, 1);
  }
  if (reader_.get_id() == std::this_thread::get_id()) {
    reader_.detach();  // stop() from a handler on the reader thread itself
  } else {
    reader_.join();
  }
  if (stopPipe_[0] >= 0) {
    char drain[16];
    int flags = ::fcntl(stopPipe_[0], F_GETFL);
    ::fcntl(stopPipe_[0], F_SETFL, flags | O_NONBLOCK);
    while (::read(stopPipe_[0], drain, sizeof drain) > 0) {
    }
    ::fcntl(stopPipe_[0], F_SETFL, flags);
  }
}

void HostConnection::readLoop(Handler onMessage, CloseHandler onClose, Dispatch dispatch) {
  std::string buffer;
  bool discarding = false;  // inside a line that grew past the limit
  char chunk[65536];
  auto deliverLine = [&](std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return;
    auto message = HostMessage::parse(line);
    if (!message) {
      std::cerr << label_ << ": dropped a malformed message: " << preview(line)
                << (line.size() > 120 ? "..." : "") << "\n";
      return;
    }
    if (auto ping = message->as<protocol::Ping>()) {
      // Answered here, in its turn after the messages before it, for every program alike.
      dispatch([this, id = ping->id] { send(HostMessage::from(protocol::Pong{id})); });
      return;
    }
    dispatch([onMessage, m = std::move(*message)]() mutable { onMessage(std::move(m)); });
  };
  bool stopped = false;
  while (true) {
    pollfd fds[2] = {{inputFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    int ready = ::poll(fds, stopPipe_[0] >= 0 ? 2 : 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (stopPipe_[0] >= 0 && (fds[1].revents & POLLIN)) {
      stopped = true;
      break;
    }
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    ssize_t n = ::read(inputFd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::size_t start = 0;
    auto take = [&](std::size_t end) {
      if (discarding) return;
      if (buffer.size() + (end - start) > kMaxLineBytes) {
        std::cerr << label_ << ": dropped a line longer than " << kMaxLineBytes << " bytes\n";
        buffer.clear();
        discarding = true;
        return;
      }
      buffer.append(chunk + start, end - start);
    };
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      if (chunk[i] != '\n') continue;
      take(i);
      if (!discarding) deliverLine(std::move(buffer));
      discarding = false;
      buffer.clear();
      start = i + 1;
    }
    take(static_cast<std::size_t>(n));
  }
  if (!discarding && !buffer.empty()) deliverLine(std::move(buffer));
  if (!stopped && onClose) dispatch(std::move(onClose));
}

void HostConnection::writeInBackground() {
  if (writer_.joinable()) return;
  if (::pipe2(writerWake_, O_CLOEXEC) != 0) return;  // then messages are written at once
  ::fcntl(outputFd_, F_SETFL, ::fcntl(outputFd_, F_GETFL) | O_NONBLOCK);
  writer_ = std::thread([this] { writeLoop(); });
}

bool HostConnection::sendFrame(FrameText frame) {
  if (!writer_.joinable()) return writeNow(frame.toLine() + '\n');
  return enqueue({HostMessage{protocol::Frame::type}, std::move(frame)});
}

bool HostConnection::enqueue(Outgoing outgoing) {
  if (peerGone_) return false;
  {
    std::lock_guard lock(queueMutex_);
    // A frame waiting last in the queue takes a newer one in: frames of nodes carry only what
    // changed, so the waiting one's nodes go into the newer. One with another message after it
    // stays where it is, and the newer frame goes after that message: a pong (or an answer)
    // tells the host that everything sent before it is out, and a frame moved behind it would
    // show the host a screen from before what it was told had happened.
    if (outgoing.frame && !queue_.empty() && queue_.back().frame) {
      outgoing.frame = followedBy(std::move(*queue_.back().frame), *outgoing.frame);
      queue_.pop_back();
    }
    queue_.push_back(std::move(outgoing));
  }
  queueReady_.notify_one();
  return true;
}

void HostConnection::writeLoop() {
  for (;;) {
    Outgoing next;
    bool stopping;
    {
      std::unique_lock lock(queueMutex_);
      queueReady_.wait(lock, [this] { return writerStopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      next = std::move(queue_.front());
      queue_.pop_front();
      stopping = writerStopping_;
    }
    std::string line;
    try {
      line = next.frame ? next.frame->toLine() : next.message.toLine();
    } catch (const std::exception& e) {
      std::cerr << label_ << ": cannot send a " << next.message.type << " message: " << e.what()
                << "\n";
      continue;
    }
    line.push_back('\n');
    if (!writeLine(line, stopping)) {
      peerGone_ = true;
      std::lock_guard lock(queueMutex_);
      queue_.clear();
      return;
    }
  }
}

// Writes a whole line on the non-blocking output, waiting for room as long as it takes. Once
// the connection is going away, a peer that takes nothing for a few seconds counts as gone.
bool HostConnection::writeLine(const std::string& line, bool stopping) {
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(outputFd_, p, left);
    if (n > 0) {
      p += n;
      left -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd fds[2] = {{outputFd_, POLLOUT, 0}, {writerWake_[0], POLLIN, 0}};
    int ready = ::poll(fds, stopping ? 1 : 2, stopping ? 5000 : -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    if (fds[0].revents & (POLLERR | POLLHUP)) return false;
    if (!stopping && (fds[1].revents & POLLIN)) stopping = true;  // flush what is left, bounded
  }
  return true;
}

void HostConnection::stopWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard lock(queueMutex_);
    writerStopping_ = true;
  }
  queueReady_.notify_one();
  char byte = 1;
  // Ignored: a full pipe already holds a wake-up.
  [[maybe_unused]] auto n = ::write(writerWake_[1], &byte, 1);
  writer_.join();
  ::close(writerWake_[0]);
  ::close(writerWake_[1]);
  writerWake_[0] = writerWake_[1] = -1;
}

bool HostConnection::send(const HostMessage& message) {
  if (writer_.joinable()) return enqueue({message, std::nullopt});
  std::string line;
  try {
    line = message.toLine();
  } catch (const std::exception& e) {
    std::cerr << label_ << ": cannot send a " << message.type << " message: " << e.what() << "\n";
    return false;
  }
  line.push_back('\n');
  return writeNow(line);
}

bool HostConnection::writeNow(const std::string& line) {
  std::lock_guard lock(writeMutex_);
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(outputFd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;  // EPIPE: the other side is gone (SIGPIPE is ignored by the host)
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace platform::app
