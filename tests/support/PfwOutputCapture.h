// Standard output captured for tests of trace lines: while a capture lives, whatever is
// written to std::cout lands in it instead of the terminal; its end puts std::cout back.
// Captures do not nest across threads: one at a time.
#pragma once

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace ZOR::Test {

class OutputCapture {
  public:
    OutputCapture() : m_previous(std::cout.rdbuf(m_captured.rdbuf())) {}
    ~OutputCapture() { std::cout.rdbuf(m_previous); }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Everything written so far.
    std::string text() const { return m_captured.str(); }
    // Lines ended by a newline, without it; a last line without one is left out.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(m_captured.str());
        for (std::string line; std::getline(in, line);)
            if (!in.eof()) out.push_back(line);
        return out;
    }
    void clear() { m_captured.str({}); }

  private:
    std::ostringstream m_captured;
    std::streambuf* m_previous;
};

}  // namespace ZOR::Test
