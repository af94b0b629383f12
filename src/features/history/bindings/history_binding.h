#pragma once

// The order history controller and its repository, created at the first lookup. The dashboard and the
// phone details page both carry it and share the one controller.
class HistoryBinding {
public:
    static void dependencies();
};
