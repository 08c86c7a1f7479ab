// SPDX-License-Identifier: MIT
#include "web/page/page_interface.h"

#include <emscripten.h>

// The view's place in the program's table, -1 for a name not in it; the table is given at the first read.
EM_JS(int, page_view, (const char* const* names, int count), {
    var page = Module.orvane;
    if (!page.views) {
        page.views = [];
        for (var i = 0; i < count; i++) page.views.push(UTF8ToString(HEAP32[(names >> 2) + i]));
    }
    return page.views.indexOf(page.view);
});
EM_JS(int, page_frame_wanted, (), { return Module.orvane.frameWanted ? 1 : 0; });
EM_JS(int, page_contexts_made, (), { return Module.orvane.contextsMade | 0; });
EM_JS(int, page_headset, (), { return Module.orvane.headset ? 1 : 0; });

PageInputs read_page_inputs()
{
    const int view = page_view(view_names, view_count);
    const bool headset = page_headset() != 0;
    return PageInputs{view >= 0 && !headset ? View(view) : View::crossed, page_frame_wanted() != 0,
                      std::uint32_t(page_contexts_made()), headset};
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
