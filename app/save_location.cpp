/*
 * Picks the save folders from what the platform reports, and creates them only when they are not
 * the run directory.
 */
#include "app/save_location.h"

#include "platform/user_folders.h"

namespace app {

SaveFolders ChooseSaveFolders(const std::filesystem::path& run_directory, const SavePlaces& places) {
  if (places.run_directory_writable || !places.pictures) return {run_directory, run_directory};
  SaveFolders folders;
  folders.cards = *places.pictures / kUserSubfolder;
  folders.temp = places.cache ? *places.cache / kUserSubfolder : folders.cards;
  return folders;
}

SaveFolders PrepareSaveFolders(const std::filesystem::path& run_directory) {
  SavePlaces places;
  places.run_directory_writable = platform::FolderIsWritable(run_directory);
  // The user's folders are asked for only when the run directory cannot be written, since
  // otherwise they go unused.
  if (!places.run_directory_writable) {
    places.pictures = platform::UserPicturesFolder();
    places.cache = platform::UserCacheFolder();
  }
  SaveFolders folders = ChooseSaveFolders(run_directory, places);
  // Cards equal the run directory only in the fallback, where temp is the run directory too.
  if (folders.cards != run_directory) {
    platform::MakeFolders(folders.cards);
    platform::MakeFolders(folders.temp);
  }
  return folders;
}

}  // namespace app
