// What an import skipped and why, by line of the input.
#pragma once

#include <string>
#include <vector>

struct ImportProblem {
    int line;  // 1-based line of the input where the card or field starts
    std::string message;
};

// Keeps the first kMaxProblems problems and counts the rest, so hostile input cannot flood the report.
struct ImportReport {
    static constexpr std::size_t kMaxProblems = 1000;
    std::vector<ImportProblem> problems;
    std::size_t unlisted = 0;

    void Add(int line, std::string message) {
        if (problems.size() < kMaxProblems) {
            problems.push_back({line, std::move(message)});
        } else {
            ++unlisted;
        }
    }
};
