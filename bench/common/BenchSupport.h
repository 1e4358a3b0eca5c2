// What the benchmarks share: medians of repeated runs, the resident memory of the process, and
// big table folders generated straight with SQLite so that building them costs seconds.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <vector>

namespace BenchSupport {

// Median wall time in microseconds of `runs` calls of `work`.
double medianMicros(int runs, const std::function<void()> &work);
// Wall time in seconds of one call of `work`, and the median of such times.
double seconds(const std::function<void()> &work);
double median(std::vector<double> times);
// The five table files of `pristine` copied over those of `dir`, so each run starts alike.
void restoreTables(const QString &pristine, const QString &dir);
// Resident set size of this process in kilobytes (from /proc/self/statm).
long residentKb();
// The five table files in `directory` with `items` stock rows ("K00001"… cut to 5 characters:
// codes are base-36 numbers of 5 digits), `history` rows in each history table and `entries`
// rows in each entry table, all consistent with each other.
void generateTables(const QString &directory, int items, int history, int entries);
// Prints one result line and keeps it for the summary.
void report(const QString &name, double ours, double baseline, const QString &unit = QStringLiteral("us"));
void printSummary();

} // namespace BenchSupport
