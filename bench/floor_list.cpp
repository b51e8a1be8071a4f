// The floor a transfer is measured against: reads a folder with readdir and
// sorts its names as std::string, nothing more. Usage: floor_list FOLDER
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    DIR* folder = ::opendir(argv[1]);
    if (!folder)
        return 1;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder))
        names.emplace_back(entry->d_name);
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    std::printf("%zu\n", names.size());
    return 0;
}
