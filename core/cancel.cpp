/*
 * Keeps one current cancel token pointer per thread, stacked by scopes and read by the checks.
 */
#include "cancel.h"

#include <flint/flint.h>

namespace {

thread_local const TCancelToken *currentToken = nullptr;

} // namespace

TCancelScope::TCancelScope(const TCancelToken &token) : m_previous(currentToken)
{
    currentToken = &token;
}

TCancelScope::~TCancelScope()
{
    // Nested scopes must end in reverse order, or an outdated token returns.
    currentToken = m_previous;
}

bool CancelRequested()
{
    return currentToken != nullptr && currentToken->Cancelled();
}

void ThrowIfCancelled()
{
    if (CancelRequested())
        throw TCancelled();
}

void ReleaseThreadCaches()
{
    flint_cleanup();
}
