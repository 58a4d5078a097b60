#pragma once

#include "variant.h"

#include <optional>
#include <string>
#include <vector>

// One value of a value list.
struct TValue {
    Variant Value;
};

using TValues = std::vector<TValue>;

// An ordered list of values with count, sum, mean, variance and standard
// deviation computed on demand and cached. Also serves as the list of recent
// projects.
class TVariable {
public:
    TVariable() { ResetStatistics(); }

    void Clear();
    void ResetStatistics();
    int Count() const { return static_cast<int>(m_values.size()); }
    TValue &Add(const Variant &value);
    // Inserts before index when it is valid, else appends.
    TValue &Insert(int index, const Variant &value);
    bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }
    bool Delete(int index);
    int IndexOf(const Variant &value) const;
    // Throws std::out_of_range for an invalid index.
    void GetValue(int index, Variant &value) const;
    Variant GetValue(int index) const;
    bool SetValue(int index, const Variant &value);
    const TValues &Values() const { return m_values; }

    int NotNullCount();
    double Sum();
    double SumRange(int first, int last) const;
    // Mean and Variance give the integer 0 when there is nothing to average.
    void Mean(Variant &value);
    void Variance(Variant &value);
    void StandardDeviation(Variant &value);

private:
    TValues m_values;
    std::optional<double> m_sum;
    std::optional<int> m_notNullCount;
    std::optional<double> m_mean;
    std::optional<double> m_variance;
};

// The recent-projects list's operation: trims the path, ignores it when no
// such file exists, removes an equal entry and puts the path at the top of
// the list (item 0). Paths keep their letter case and compare exactly: on
// this platform a path in another case names another file. Whether it took
// the path.
bool AddRecentProject(TVariable &list, const std::string &path);
