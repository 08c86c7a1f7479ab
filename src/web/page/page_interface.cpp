// SPDX-License-Identifier: MIT
#include "web/page/page_interface.h"

#include <emscripten.h>

// The view's place in the program's table, -1 for a name not in it; the table is given at the first read.
EM_JS(int, page_view, (const char* const* names, int count), {
    var page = OrvanePage;
    if (!page.views) {
        page.views = [];
        for (var i = 0; i < count; i++) {
            var from = HEAP32[(names >> 2) + i], to = from;
            while (HEAPU8[to]) to++;
            page.views.push(new TextDecoder().decode(HEAPU8.subarray(from, to)));
        }
    }
    return page.views.indexOf(page.view);
});
EM_JS(int, page_frame_wanted, (), { return OrvanePage.frameWanted ? 1 : 0; });
EM_JS(int, page_contexts_made, (), { return OrvanePage.contextsMade | 0; });
EM_JS(int, page_headset, (), { return OrvanePage.headset ? 1 : 0; });

PageInputs read_page_inputs()
{
    const int view = page_view(view_names, view_count);
    const bool headset = page_headset() != 0;
    return PageInputs{view >= 0 && !headset ? View(view) : View::crossed, page_frame_wanted() != 0,
                      std::uint32_t(page_contexts_made()), headset};
}

// The wish is met before the page hears of it, so that the page may wish for the next frame then.
EM_JS(void, page_frame_sent, (), {
    var page = OrvanePage;
    page.frameWanted = false;
    if (page.frameSent) page.frameSent();
});

void tell_page_frame_sent()
{
    page_frame_sent();
}

EM_JS(int, page_drawable_now, (), { return !document.hidden && !OrvanePage.contextLost; });

bool page_drawable()
{
    return page_drawable_now() != 0;
}

EM_ASYNC_JS(void, page_resumes, (), { await new Promise(function(resume) { OrvanePage.resume = resume; }); });

void wait_for_page()
{
    page_resumes();
}
