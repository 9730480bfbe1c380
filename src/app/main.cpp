#include <cstdio>

int main(int, char**) {
    std::puts("vimo: runtime core only");
    return 0;
}
