#pragma once

#include <QtGlobal>

// Puts a replacement of a program-wide service (the dialogs, the clock, the keyboard
// state, the printers) in place for the life of this object, and then the one that was
// in place before it, also when the scope is left by a failed check or an exception.
// The service type gives `static Service *setInstance(Service *)`, which installs a
// replacement (nullptr: its own) and returns the one it replaced. Not owned.
template <class Service> class ScopedService
{
public:
    explicit ScopedService(Service *replacement)
        : m_previous(Service::setInstance(replacement))
    {
    }
    ~ScopedService() { Service::setInstance(m_previous); }
    Q_DISABLE_COPY_MOVE(ScopedService)

private:
    Service *m_previous;
};
