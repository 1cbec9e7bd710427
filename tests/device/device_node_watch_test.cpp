// The device-node watch reports additions, removals and permission changes once each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/temp_folder.h"
#include "device/device_node_watch.h"

namespace fs = std::filesystem;

// The first Changed call after construction reports true to list the ports. Each later call
// reports true only if a node was added, removed or had its permissions changed since the previous
// call.
TEST(DeviceNodeWatch, ReportsEachChangeOnce) {
    TempFolder folder;
    TDeviceNodeWatch watch(folder.Path());
    ASSERT_TRUE(watch.Valid());
    EXPECT_TRUE(watch.Changed()) << "the first call lists the ports";
    EXPECT_FALSE(watch.Changed());

    const std::string node = folder.File("ttyUSB0");
    std::ofstream(node).put('x');
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed());
    // A permission change alone, with the file's content untouched, is reported as a change.
    fs::permissions(node, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(watch.Changed());
    fs::remove(node);
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed());
}

// Without a folder to watch, Valid is false and every Changed call answers true, so callers list
// devices each time.
TEST(DeviceNodeWatch, MissingFolderFallsBackToPolling) {
    TDeviceNodeWatch watch("/nonexistent/folder");
    EXPECT_FALSE(watch.Valid());
    EXPECT_TRUE(watch.Changed());
    EXPECT_TRUE(watch.Changed());
}
