// No infrared remote exists on a Linux desktop: the source starts nothing and never fires.
#include <oc_juceui/controls/AppleRemoteHandler.h>

namespace oc
{
namespace
{
class NoRemoteSource : public AppleRemoteHandler::Source
{
public:
    bool start(RemoteControlDevice&, bool) override { return false; }
    void stop() override {}
    bool isActive() const override { return false; }
};
} // namespace

std::unique_ptr<AppleRemoteHandler::Source> AppleRemoteHandler::createPlatformSource()
{
    return std::make_unique<NoRemoteSource>();
}
} // namespace oc
