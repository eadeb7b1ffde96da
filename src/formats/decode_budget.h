// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace mirale {

// The memory the photo decoders of this process hold at once. Several photos
// are decoded together (a page's photos, the pages of a batch or a watched
// folder), and one picture can take gigabytes that its file does not show (16
// bits a channel, an animation's canvas, the decoders' own copies): each
// decoder reserves the bytes it will really allocate, before it allocates
// them, and holds them with its picture. A photo that needs more than is free
// waits until the others give theirs back, in the order the photos came; one
// that needs more than the whole budget is refused at once.
class DecodeBudget
{
public:
    explicit DecodeBudget(std::int64_t total) : m_total(total) { }
    DecodeBudget(const DecodeBudget &) = delete;
    DecodeBudget &operator=(const DecodeBudget &) = delete;

    // The one budget of the process: limits::kDecodeBudgetBytes.
    static DecodeBudget &shared();

    std::int64_t total() const { return m_total; }
    std::int64_t held() const;
    // How many photos wait for their share.
    std::int64_t waiting() const;

private:
    friend class DecoderMemory;
    void take(std::int64_t bytes);
    void give(std::int64_t bytes);

    const std::int64_t m_total;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_held = 0;
    std::uint64_t m_nextTicket = 0; // first come, first served:
    std::uint64_t m_serving = 0; // a large photo is not overtaken forever
};

// A decoder's share of a budget, given back when it goes. A thread asks for
// one share at a time: one that holds a share while it waits for another may
// wait for itself.
class DecoderMemory
{
public:
    DecoderMemory() = default;
    // Takes `bytes` of `budget`, waiting while other photos hold too much of
    // it. Throws Error(`tooLarge`) at once when `bytes` exceed the whole.
    DecoderMemory(std::int64_t bytes, const QString &tooLarge, DecodeBudget &budget = DecodeBudget::shared());
    ~DecoderMemory() { release(); }
    DecoderMemory(DecoderMemory &&other) noexcept;
    DecoderMemory &operator=(DecoderMemory &&other) noexcept;

    std::int64_t bytes() const { return m_bytes; }
    // Gives back all but `bytes`: what the picture keeps once its decoder is done.
    void shrinkTo(std::int64_t bytes);
    void release() { shrinkTo(0); }

private:
    DecodeBudget *m_budget = nullptr;
    std::int64_t m_bytes = 0;
};

} // namespace mirale
