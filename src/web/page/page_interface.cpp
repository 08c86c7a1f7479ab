// SPDX-License-Identifier: MIT
#include "web/page/page_interface.h"

#include <emscripten.h>

EM_JS(int, page_view, (), { return Module.orvane.view | 0; });
EM_JS(int, page_frame_wanted, (), { return Module.orvane.frameWanted ? 1 : 0; });
EM_JS(int, page_contexts_made, (), { return Module.orvane.contextsMade | 0; });

PageInputs read_page_inputs()
{
    const int view = page_view();
    const bool known = view >= int(View::crossed) && view <= int(View::one_eye);
    return PageInputs{known ? View(view) : View::crossed, page_frame_wanted() != 0,
                      std::uint32_t(page_contexts_made())};
}

// The wish is met before the page hears of it, so that the page may wish for the next frame then.
EM_JS(void, page_frame_sent, (), {
    var page = Module.orvane;
    page.frameWanted = false;
    if (page.frameSent) page.frameSent();
});

void tell_page_frame_sent()
{
    page_frame_sent();
}

EM_JS(int, page_drawable_now, (), { return !document.hidden && !Module.orvane.contextLost; });

bool page_drawable()
{
    return page_drawable_now() != 0;
}

EM_ASYNC_JS(void, page_resumes, (), { await new Promise(function(resume) { Module.orvane.resume = resume; }); });

void wait_for_page()
{
    page_resumes();
}
