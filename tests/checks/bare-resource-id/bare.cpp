// What the resource-id check refuses in the module's and the host's code: a
// resource id written as a number, also under a name of another form. The
// file is no part of any build; the test resource_ids.bare_number runs the
// check on this folder and wants it to fail.
constexpr int kLayupsList = 10208;
