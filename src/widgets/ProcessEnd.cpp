/*
 * Ends the program only once, closing every window and leaving the event loops; while an
 * Interceptor exists, requests are only counted on it.
 */
#include "widgets/ProcessEnd.h"

#include <QApplication>

namespace {
ProcessEnd::Interceptor *activeInterceptor = nullptr;
bool endRequested = false;
}

void ProcessEnd::request(int exitCode)
{
    if (activeInterceptor) {
        activeInterceptor->record();
        return;
    }
    if (endRequested)
        return;
    endRequested = true;
    QApplication::closeAllWindows();
    // Leaves every running event loop, the modal login's included.
    QCoreApplication::exit(exitCode);
}

bool ProcessEnd::requested()
{
    return endRequested;
}

// Interceptors nest: each remembers the one installed before it and restores it when destroyed.
ProcessEnd::Interceptor::Interceptor() : m_previous(activeInterceptor)
{
    activeInterceptor = this;
}

ProcessEnd::Interceptor::~Interceptor()
{
    activeInterceptor = m_previous;
}
