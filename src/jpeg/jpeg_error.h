// SPDX-License-Identifier: MIT
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace mirale {

// libjpeg reports fatal errors through error_exit, whose default prints and
// ends the process. Ours keeps the message and jumps back to the one guarded
// function of the decoder or encoder, which turns it into an Error.
struct JpegErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool hitEnd = false; // the data ended before the decoder had all it needed
};

inline void jpegErrorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<JpegErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Nothing libjpeg says is printed.
inline void jpegSilentOutput(j_common_ptr) { }

} // namespace mirale
