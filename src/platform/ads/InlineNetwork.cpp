// The ad network in a build without threads (the page): each job runs inside Submit(), behind
// the same interface, so the network's replies still reach the main thread through its queue.
#include "platform/ads/NetworkThread.h"

namespace orb::ads {

NetworkThread::~NetworkThread() = default;

void NetworkThread::Submit(std::function<void()> job) {
  if (job) job();
}

void NetworkThread::WaitIdle() {}

void NetworkThread::Run() {}

}  // namespace orb::ads
