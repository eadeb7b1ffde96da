// SPDX-License-Identifier: MIT
#pragma once

// A test that hands a pipe to the program cannot let a regression hang it
// until CTest's timeout: opening a pipe waits for the other end.

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Frees whoever is stuck on `pipe` once `patience` has passed, and tells
// whether it had to: a reader waiting for a writer to open it, or (with
// Stuck::Writer) a writer waiting for a reader, whose bytes are then read
// and dropped. The test then fails, naming its step, instead of hanging.
class PipeWatch
{
public:
    enum class Stuck { Reader, Writer };

    PipeWatch(const QString &pipe, std::chrono::milliseconds patience, Stuck who = Stuck::Reader)
        : m_thread([this, path = QFile::encodeName(pipe), patience, who] {
              std::unique_lock lock(m_mutex);
              if (m_changed.wait_for(lock, patience, [this] { return m_done; }))
                  return;
              int reader = -1;
              struct stat st;
              while (!m_done) {
                  if (::stat(path.constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
                      ; // nothing to free on what is no pipe (any more)
                  else if (who == Stuck::Reader)
                      freeReader(path);
                  else
                      freeWriter(path, reader);
                  m_changed.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_done; });
              }
              if (reader >= 0)
                  ::close(reader);
          })
    { }
    ~PipeWatch() { stop(); }
    PipeWatch(const PipeWatch &) = delete;
    PipeWatch &operator=(const PipeWatch &) = delete;

    // True when someone had to be freed.
    bool stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_freed;
    }

private:
    // A writer's end opens without waiting only when a reader is there.
    void freeReader(const QByteArray &path)
    {
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            m_freed = true;
            ::close(fd);
        }
    }

    // A reader's end, kept open: a writer then gets through its open, and
    // its bytes (or its holding the pipe open) tell that it was there.
    void freeWriter(const QByteArray &path, int &reader)
    {
        if (reader < 0)
            reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader < 0)
            return;
        char drop[4096];
        ssize_t got = 0;
        while ((got = ::read(reader, drop, sizeof drop)) > 0)
            m_freed = true;
        if (got < 0 && errno == EAGAIN)
            m_freed = true; // a writer holds it open
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_freed = false;
    std::thread m_thread;
};
