// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUnhandledException>

#include <exception>
#include <new>
#include <stdexcept>

namespace mirale {

// The one exception type of the program: a file, decode or archive operation
// that fails throws it with a message a user can read (in French where the
// program writes it itself, or the library's/system's own reason). The handler
// the user triggered catches it and shows the message.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) { }
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Why a file could not be written, in French, short enough to follow a
// colon: "disque plein", "permission refusée"... from a system error number.
// An error without French words here keeps the system's own text as detail.
QString systemErrorReason(int errnum);
// The same from the text Qt gives for a file error (errorString()), which is
// the system's message for that error number, or one of QSaveFile's own.
QString fileErrorReason(const QString &qtText);

// What a user reads when memory runs out, by what was being done: every
// such message but the photos' (photo_errors.h) is one of these.
QString outOfMemoryMessage(); // nothing more precise to say
QString savingImageOutOfMemoryMessage(); // the result image, a sheet
QString printingOutOfMemoryMessage(); // the print as a whole
QString printingPageOutOfMemoryMessage(); // one page of the print
QString openingProjectOutOfMemoryMessage();
QString packageImageOutOfMemoryMessage(const QString &name); // a package's bitmap, by its name there

// The message a user reads for any failure: ours as it is, a library's
// exception by its text. The one way failures are turned into words, for
// the editor's boxes and mirale-render's stderr alike:
//     try { ... } catch (...) { show(reasonOf(std::current_exception())); }
inline QString reasonOf(const std::exception_ptr &failure, const QString &outOfMemory = outOfMemoryMessage())
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error &e) {
        return e.message();
    } catch (const std::bad_alloc &) {
        return outOfMemory;
    } catch (const QUnhandledException &wrapped) {
        // What a job on Qt's pool threw, as QtConcurrent hands it over.
        if (wrapped.exception())
            return reasonOf(wrapped.exception(), outOfMemory);
        return QCoreApplication::translate("error", "Erreur inconnue.");
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QCoreApplication::translate("error", "Erreur inconnue.");
    }
}

} // namespace mirale
