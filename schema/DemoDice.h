#pragma once

#include <QList>
#include <QStringList>
#include <cstdint>

// The demo's only source of variety: a fixed-seed xorshift generator, so every
// load writes the same town, owners and animals on every engine and platform.
// Draw each value in a statement of its own (or in a brace list): the order in
// which function arguments are evaluated is not fixed.
class DemoDice
{
public:
    explicit DemoDice(std::uint32_t seed) : m_state(seed ? seed : 1) {}

    // 0 .. n-1
    int below(int n)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return int(m_state % std::uint32_t(n));
    }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T &pick(const QList<T> &list) { return list.at(below(int(list.size()))); }

private:
    std::uint32_t m_state;
};
