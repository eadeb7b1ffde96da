// SPDX-License-Identifier: MIT
#include "formats/decode_budget.h"

#include "model/error.h"
#include "model/limits.h"

#include <algorithm>
#include <utility>

namespace mirale {

DecodeBudget &DecodeBudget::shared()
{
    static DecodeBudget budget(limits::kDecodeBudgetBytes);
    return budget;
}

std::int64_t DecodeBudget::held() const
{
    const std::lock_guard lock(m_mutex);
    return m_held;
}

std::int64_t DecodeBudget::waiting() const
{
    const std::lock_guard lock(m_mutex);
    return std::int64_t(m_nextTicket - m_serving);
}

void DecodeBudget::take(std::int64_t bytes)
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t ticket = m_nextTicket++;
    m_changed.wait(lock, [&] { return ticket == m_serving && m_held + bytes <= m_total; });
    m_held += bytes;
    ++m_serving;
    lock.unlock();
    m_changed.notify_all(); // the next in line may fit too
}

void DecodeBudget::give(std::int64_t bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_held -= bytes;
    }
    m_changed.notify_all();
}

DecoderMemory::DecoderMemory(std::int64_t bytes, const QString &tooLarge, DecodeBudget &budget)
{
    bytes = std::max<std::int64_t>(bytes, 0);
    if (bytes > budget.total())
        throw Error(tooLarge);
    budget.take(bytes);
    m_budget = &budget;
    m_bytes = bytes;
}

DecoderMemory::DecoderMemory(DecoderMemory &&other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr)), m_bytes(std::exchange(other.m_bytes, 0))
{ }

DecoderMemory &DecoderMemory::operator=(DecoderMemory &&other) noexcept
{
    if (this != &other) {
        release();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

void DecoderMemory::shrinkTo(std::int64_t bytes)
{
    if (!m_budget || bytes >= m_bytes)
        return;
    m_budget->give(m_bytes - std::max<std::int64_t>(bytes, 0));
    m_bytes = std::max<std::int64_t>(bytes, 0);
    if (m_bytes == 0)
        m_budget = nullptr;
}

} // namespace mirale
