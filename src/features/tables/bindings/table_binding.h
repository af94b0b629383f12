#pragma once

// The table list and the table cart, for the dashboard and the tables route: each made at its first
// lookup and removed with the route. The cart engine reaches both through core's interfaces.
class TableBinding {
public:
    static void dependencies();
};
