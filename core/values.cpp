/*
 * Keeps an ordered list of dynamically typed values with statistics worked out on demand, and
 * moves paths to the top of such a list. The sum, the non-null count, the mean and the variance
 * sit in optionals that are empty until first asked for. Variance draws on Mean, and Mean on Sum
 * and NotNullCount, so one call fills the caches beneath it, while the standard deviation is taken
 * from the variance anew.
 */
#include "values.h"

#include "generalhelpers.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

// Every change of the values empties the cached statistics: a statistic read
// after a change describes the values as they are now, never stale ones.

void TVariable::Clear()
{
    m_values.clear();
    ResetStatistics();
}

void TVariable::ResetStatistics()
{
    m_sum.reset();
    m_notNullCount.reset();
    m_mean.reset();
    m_variance.reset();
}

// The reference points into the vector, so a later Add, Insert or Delete may leave it dangling.
TValue &TVariable::Add(const Variant &value)
{
    ResetStatistics();
    m_values.push_back(TValue{value});
    return m_values.back();
}

TValue &TVariable::Insert(int index, const Variant &value)
{
    // Count() itself is no valid index, so inserting at the end or into an empty list goes through
    // Add.
    if (!IsValidIndex(index))
        return Add(value);
    ResetStatistics();
    return *m_values.insert(m_values.begin() + index, TValue{value});
}

bool TVariable::Delete(int index)
{
    if (!IsValidIndex(index))
        return false;
    ResetStatistics();
    m_values.erase(m_values.begin() + index);
    return true;
}

int TVariable::IndexOf(const Variant &value) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_values[static_cast<std::size_t>(i)].Value == value)
            return i;
    }
    return -1;
}

void TVariable::GetValue(int index, Variant &value) const
{
    if (!IsValidIndex(index))
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    value = m_values[static_cast<std::size_t>(index)].Value;
}

Variant TVariable::GetValue(int index) const
{
    Variant value;
    GetValue(index, value);
    return value;
}

bool TVariable::SetValue(int index, const Variant &value)
{
    if (index < 0 || index + 1 > Count())
        return false;
    ResetStatistics();
    m_values[static_cast<std::size_t>(index)].Value = value;
    return true;
}

int TVariable::NotNullCount()
{
    // The optional is tested, not the number in it, so a count of 0 is cached too.
    if (!m_notNullCount) {
        int count = 0;
        for (const TValue &v : m_values)
            if (!v.Value.isNull())
                ++count;
        m_notNullCount = count;
    }
    return *m_notNullCount;
}

double TVariable::Sum()
{
    if (!m_sum)
        m_sum = SumRange(0, Count() - 1);
    return *m_sum;
}

double TVariable::SumRange(int first, int last) const
{
    long double s = 0.0L;
    // Both ends are clamped: SumRange(-2, 10) over three values adds all three, and an empty list
    // gives 0.
    for (int i = std::max(first, 0); i <= last && i < Count(); ++i) {
        const Variant &v = m_values[static_cast<std::size_t>(i)].Value;
        if (v.isNull())
            continue;
        // A text that is no number adds nothing.
        if (const std::optional<double> x = v.toReal())
            s += *x;
    }
    return static_cast<double>(s);
}

void TVariable::Mean(Variant &value)
{
    if (m_mean) {
        value = *m_mean;
        return;
    }
    // With nothing but nulls this integer 0 is the answer and m_mean stays empty; 2, null and 4
    // give 6 / 2 = 3.
    value = Variant(0);
    if (NotNullCount() != 0) {
        m_mean = Sum() / static_cast<double>(NotNullCount());
        value = *m_mean;
    }
}

void TVariable::Variance(Variant &value)
{
    if (Count() == 0) {
        value = Variant(0);
        return;
    }
    if (!m_variance) {
        Variant meanValue;
        Mean(meanValue);
        const double m = *meanValue.toReal();
        // For 2, 4, 4 and 6 the mean is 4, the squares add up to 8 and the variance is 8 / 4 = 2.
        long double acc = 0.0L;
        for (const TValue &v : m_values) {
            if (v.Value.isNull())
                continue;
            const std::optional<double> x = v.Value.toReal();
            if (!x)
                continue;
            const double d = *x - m;
            acc += static_cast<long double>(d) * d;
        }
        // The population variance: divided by the number of all values.
        m_variance = static_cast<double>(acc / Count());
    }
    value = *m_variance;
}

void TVariable::StandardDeviation(Variant &value)
{
    Variant variance;
    Variance(variance);
    value = std::sqrt(*variance.toReal());
}

bool AddRecentProject(TVariable &list, const std::string &path)
{
    namespace fs = std::filesystem;
    const std::string trimmed = Trim(path);
    std::error_code error;
    const fs::file_status status = fs::status(fs::path(trimmed), error);
    if (trimmed.empty() || !fs::exists(status) || fs::is_directory(status))
        return false;
    // The old entry goes before the new one is inserted, so a path is moved, not doubled: a, b, c
    // with c opened again becomes c, a, b.
    const int index = list.IndexOf(Variant(trimmed));
    if (index >= 0)
        list.Delete(index);
    list.Insert(0, Variant(trimmed));
    return true;
}
