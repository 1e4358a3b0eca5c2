// The wait cursor over the whole program while a Save posts: the window takes no input until the
// rows are posted, and the user should see that it is working. It is put away while the Save's
// listing is in preview, where the user works again.
#pragma once

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    void pause();
    void resume();

private:
    bool m_shown = false;
};
