#pragma once

#include <functional>

// Ending the program at once ("Sair", a failed authentication). Tests install
// a handler that records the request instead.
namespace ProcessEnd {

void request(int exitCode = 0);
bool requested();

class Interceptor
{
public:
    Interceptor();
    ~Interceptor();
    Interceptor(const Interceptor &) = delete;
    Interceptor &operator=(const Interceptor &) = delete;
    int count() const { return m_count; }
    void record() { ++m_count; }

private:
    int m_count = 0;
    Interceptor *m_previous;
};

}
