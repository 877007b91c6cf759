#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "game/WordDraw.h"

namespace quellmar::test {

// Pins the draw: the clock returns what the test sets, the generator hands out a script of
// values (each taken modulo the range asked for), repeating the last one when the script ends.
class ScriptedRandom final : public DrawRandom {
  public:
    explicit ScriptedRandom(std::deque<std::uint64_t> values = {}) : m_values(std::move(values)) {}
    void seed(std::uint32_t s) override { seeds.push_back(s); }
    std::uint64_t below(std::uint64_t n) override {
        ranges.push_back(n);
        if (!m_values.empty()) {
            m_last = m_values.front();
            m_values.pop_front();
        }
        return m_last % n;
    }
    std::deque<std::uint64_t> m_values;
    std::uint64_t m_last = 0;
    std::vector<std::uint32_t> seeds;
    std::vector<std::uint64_t> ranges;
};

}  // namespace quellmar::test
