/*
 * Hands out the system clock unless a replacement is installed; setInstance swaps that unowned
 * pointer and returns the previous one for restoring.
 */
#include "platform/Clock.h"

#include <utility>

namespace {
class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
Clock *g_override = nullptr;
}

Clock::~Clock() = default;

Clock *Clock::instance()
{
    static SystemClock real;
    return g_override ? g_override : &real;
}

Clock *Clock::setInstance(Clock *clock)
{
    return std::exchange(g_override, clock);
}
