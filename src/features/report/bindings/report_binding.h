#pragma once

// The two report controllers of the dashboard route, each created at its first lookup.
class ReportBinding {
public:
    static void dependencies();
};
