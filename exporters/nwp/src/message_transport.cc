/*
 * ForBuild picks the transport. Normally it returns the live one; for a dry run it destroys the
 * live transport and returns a DryTransport, which discards every request, clears any response,
 * reports success and has empty stats.
 */
#include "nerivant/exporters/nwp/message_transport.h"

#include <google/protobuf/message.h>

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
class DryTransport final : public MessageTransport
{
public:
  bool Send(const google::protobuf::Message & /*request*/,
            std::uint64_t /*items*/,
            google::protobuf::Message *response) noexcept override
  {
    if (response != nullptr)
    {
      response->Clear();
    }
    return true;
  }
  void Shutdown() noexcept override {}
  TransportStats GetStats() const noexcept override { return {}; }
};
}  // namespace

std::unique_ptr<MessageTransport> ForBuild(std::unique_ptr<MessageTransport> live, bool dry)
{
  if (!dry)
  {
    return live;
  }
  live.reset();
  return std::make_unique<DryTransport>();
}
}  // namespace nerivant::inline v1::exporters::nwp
