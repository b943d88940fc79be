<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en">
<context>
    <name>MainWindow</name>
    <message>
        <source>Ostra(Q7) Address Book Manager</source>
        <translation>Ostra(Q7) Address Book Manager</translation>
    </message>
    <message>
        <source>Quit(&amp;Q)</source>
        <translation>Quit(&amp;Q)</translation>
    </message>
    <message>
        <source>Save(&amp;S)</source>
        <translation>Save(&amp;S)</translation>
    </message>
    <message>
        <source>ReLoad(&amp;R)</source>
        <translation>Reload(&amp;R)</translation>
    </message>
    <message>
        <source>Add Address(&amp;A)</source>
        <translation>Add Address(&amp;A)</translation>
    </message>
    <message>
        <source>Del(&amp;D)</source>
        <translation>Delete(&amp;D)</translation>
    </message>
    <message>
        <source>Find(&amp;F)</source>
        <translation>Find(&amp;F)</translation>
    </message>
    <message>
        <source>Group Edit(&amp;G)</source>
        <translation>Edit Groups(&amp;G)</translation>
    </message>
    <message>
        <source>Ext(&amp;O)</source>
        <translation>Options(&amp;O)</translation>
    </message>
    <message>
        <source>Active Group</source>
        <translation>Shown Groups</translation>
    </message>
    <message>
        <source>Select All(&amp;M)</source>
        <translation>Select All(&amp;M)</translation>
    </message>
    <message>
        <source>DeSelect(&amp;X)</source>
        <translation>Deselect All(&amp;X)</translation>
    </message>
    <message>
        <source>Wait a moment</source>
        <translation>Please wait...</translation>
    </message>
    <message>
        <source>Found</source>
        <translation>Found</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>ReLoad</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Add Address</source>
        <translation>Add Address</translation>
    </message>
    <message>
        <source>Del Address</source>
        <translation>Delete Address</translation>
    </message>
    <message>
        <source>Save Address Order</source>
        <translation>Save Address Order</translation>
    </message>
    <message>
        <source>Add Group</source>
        <translation>Add Group</translation>
    </message>
    <message>
        <source>Group Edit</source>
        <translation>Edit Groups</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Export Text File</source>
        <translation>Export Text File</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Export CSV File</source>
        <translation>Export CSV File</translation>
    </message>
    <message>
        <source>Export vCard File</source>
        <translation>Export vCard File</translation>
    </message>
    <message>
        <source>Export LDIF File</source>
        <translation>Export LDIF File</translation>
    </message>
    <message>
        <source>Send to &quot;%1&quot;</source>
        <translation>Send to &quot;%1&quot;</translation>
    </message>
    <message>
        <source>No Hit Address</source>
        <translation>No matching address</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>folder</translation>
    </message>
    <message>
        <source>shown</source>
        <translation>shown</translation>
    </message>
    <message>
        <source>not shown</source>
        <translation>not shown</translation>
    </message>
    <message>
        <source>　Mail Address</source>
        <translation>　Mail Address</translation>
    </message>
    <message>
        <source>　Name</source>
        <translation>　Name</translation>
    </message>
    <message>
        <source>　Note</source>
        <translation>　Note</translation>
    </message>
    <message>
        <source>　NicName</source>
        <translation>　Nickname</translation>
    </message>
    <message>
        <source>↓Mail Address</source>
        <translation>↓Mail Address</translation>
    </message>
    <message>
        <source>↓Name</source>
        <translation>↓Name</translation>
    </message>
    <message>
        <source>↓Note</source>
        <translation>↓Note</translation>
    </message>
    <message>
        <source>↓NicName</source>
        <translation>↓Nickname</translation>
    </message>
    <message>
        <source>↑Mail Address</source>
        <translation>↑Mail Address</translation>
    </message>
    <message>
        <source>↑Name</source>
        <translation>↑Name</translation>
    </message>
    <message>
        <source>↑Note</source>
        <translation>↑Note</translation>
    </message>
    <message>
        <source>↑NicName</source>
        <translation>↑Nickname</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sync</translation>
    </message>
</context>
<context>
    <name>CardEditor</name>
    <message>
        <source>Ostra Address Book Manager ViewWindow</source>
        <translation>Ostra Address Book Manager Address Card</translation>
    </message>
    <message>
        <source>Entry Group</source>
        <translation>Member of Groups</translation>
    </message>
    <message>
        <source>(&amp;S)Std</source>
        <translation>(&amp;S)Standard</translation>
    </message>
    <message>
        <source>(&amp;V)Ext</source>
        <translation>(&amp;V)Extended</translation>
    </message>
    <message>
        <source>(&amp;K) OK</source>
        <translation>(&amp;K) OK</translation>
    </message>
    <message>
        <source>Mail Addr</source>
        <translation>Mail Address</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Public-Key</source>
        <translation>Public Key</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>NicName</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Tel</source>
        <translation>Tel</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>Fax</translation>
    </message>
    <message>
        <source>PHS</source>
        <translation>PHS</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Section</source>
        <translation>Section</translation>
    </message>
    <message>
        <source>SecName</source>
        <translation>Section Name</translation>
    </message>
    <message>
        <source>Add(&amp;A)</source>
        <translation>Add(&amp;A)</translation>
    </message>
    <message>
        <source>OK(&amp;Y)</source>
        <translation>OK(&amp;Y)</translation>
    </message>
    <message>
        <source>Delete(&amp;D)</source>
        <translation>Delete(&amp;D)</translation>
    </message>
    <message>
        <source>Mail Address</source>
        <translation>Mail Address</translation>
    </message>
    <message>
        <source>Family</source>
        <translation>Family/Given Name</translation>
    </message>
    <message>
        <source>TimeZone</source>
        <translation>Time Zone</translation>
    </message>
    <message>
        <source>Company/Team</source>
        <translation>Company/Organization</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Role</translation>
    </message>
    <message>
        <source>Birthday</source>
        <translation>Birthday</translation>
    </message>
    <message>
        <source>Geographic</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Logo Image</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Mailer</source>
        <translation>Mailer</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Others</translation>
    </message>
    <message>
        <source>Read-only: no group below the top level holds it, so it is never saved.</source>
        <translation>Read-only: no group below the top level holds it, so it is never saved.</translation>
    </message>
    <message>
        <source>member</source>
        <translation>member</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>folder</translation>
    </message>
    <message>
        <source>not a member</source>
        <translation>not a member</translation>
    </message>
</context>
<context>
    <name>SectionFields</name>
    <message>
        <source>Spec</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Family</source>
        <translation>Family Name</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Given Name</translation>
    </message>
    <message>
        <source>Mid Name</source>
        <translation>Middle Name</translation>
    </message>
    <message>
        <source>ZIP</source>
        <translation>Postal Code</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>Prefecture</source>
        <translation>Prefecture/State</translation>
    </message>
    <message>
        <source>City</source>
        <translation>City</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Street</translation>
    </message>
    <message>
        <source>Office</source>
        <translation>Building</translation>
    </message>
    <message>
        <source>Ext</source>
        <translation>Extended</translation>
    </message>
    <message>
        <source>Company/Team</source>
        <translation>Company/Organization</translation>
    </message>
    <message>
        <source>Post</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>Sec Name</source>
        <translation>Section Name</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Company</translation>
    </message>
</context>
<context>
    <name>SearchDialog</name>
    <message>
        <source>Ostra Address Book Manager</source>
        <translation>Ostra Address Book Manager</translation>
    </message>
    <message>
        <source>String(&amp;S)</source>
        <translation>Search for(&amp;S)</translation>
    </message>
    <message>
        <source>Search(&amp;G)</source>
        <translation>Search(&amp;G)</translation>
    </message>
    <message>
        <source>Cancel(&amp;C)</source>
        <translation>Cancel(&amp;C)</translation>
    </message>
    <message>
        <source>Tag Select(&amp;T)</source>
        <translation>Fields(&amp;T)</translation>
    </message>
    <message>
        <source>Search Area(&amp;A)</source>
        <translation>Search Area(&amp;A)</translation>
    </message>
    <message>
        <source>Search in previous</source>
        <translation>Within the last results</translation>
    </message>
    <message>
        <source>in all data</source>
        <translation>All cards</translation>
    </message>
    <message>
        <source>in default group</source>
        <translation>Shown groups</translation>
    </message>
    <message>
        <source>Process</source>
        <translation>Results(&amp;R)</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add to them</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Replace them</translation>
    </message>
    <message>
        <source>Character(&amp;J)</source>
        <translation>Match(&amp;J)</translation>
    </message>
    <message>
        <source>Include</source>
        <translation>Contains</translation>
    </message>
    <message>
        <source>WithOut</source>
        <translation>Does not contain</translation>
    </message>
    <message>
        <source>&amp;U：Ignore Case</source>
        <translation>&amp;U: Ignore case</translation>
    </message>
    <message>
        <source>Mail Address</source>
        <translation>Mail Address</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Nic Name</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Public-Key</source>
        <translation>Public Key</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>ZIP</source>
        <translation>Postal Code</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Tel,Fax</source>
        <translation>Tel, Fax etc.</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organization</translation>
    </message>
    <message>
        <source>Birthday</source>
        <translation>Birthday</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Others</translation>
    </message>
</context>
<context>
    <name>GroupWindow</name>
    <message>
        <source>Ostra Address Book Manager Group Window</source>
        <translation>Ostra Address Book Manager Group Window</translation>
    </message>
    <message>
        <source>Ret(&amp;X)</source>
        <translation>Back(&amp;X)</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Add(&amp;G)</source>
        <translation>Add(&amp;G)</translation>
    </message>
    <message>
        <source>Del(&amp;K)</source>
        <translation>Delete(&amp;K)</translation>
    </message>
    <message>
        <source>Rename(&amp;R)</source>
        <translation>Rename(&amp;R)</translation>
    </message>
    <message>
        <source>Nic&amp;Name</source>
        <translation>Nick&amp;name</translation>
    </message>
    <message>
        <source>GroupName</source>
        <translation>Group Name</translation>
    </message>
    <message>
        <source>NicName</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Written at the next save</source>
        <translation>Written at the next save</translation>
    </message>
</context>
<context>
    <name>OptionWindow</name>
    <message>
        <source>Ostra Address Book Manager Option Setup</source>
        <translation>Ostra Address Book Manager Options</translation>
    </message>
    <message>
        <source>Ret(&amp;X)</source>
        <translation>Back(&amp;X)</translation>
    </message>
    <message>
        <source>Pritn(&amp;P)</source>
        <translation>Print(&amp;P)</translation>
    </message>
    <message>
        <source>Import(&amp;R)</source>
        <translation>Import(&amp;R)</translation>
    </message>
    <message>
        <source>Address Format of Mail(&amp;M)</source>
        <translation>Address Format for Mail(&amp;M)</translation>
    </message>
    <message>
        <source>Address combine method(&amp;C)</source>
        <translation>Combine Addresses When(&amp;C)</translation>
    </message>
    <message>
        <source>Same Addr,Name,Nic</source>
        <translation>Same address, name and nickname</translation>
    </message>
    <message>
        <source>Same Address</source>
        <translation>Same address only</translation>
    </message>
    <message>
        <source>Export Type</source>
        <translation>Export Format</translation>
    </message>
    <message>
        <source>Text of Print Layout</source>
        <translation>Text in the print layout</translation>
    </message>
    <message>
        <source>Text of CSV Format</source>
        <translation>CSV text</translation>
    </message>
    <message>
        <source>Export(&amp;E)</source>
        <translation>Export(&amp;E)</translation>
    </message>
    <message>
        <source>Accounts(&amp;A)</source>
        <translation>Accounts(&amp;A)</translation>
    </message>
</context>
<context>
    <name>PrintSetup</name>
    <message>
        <source>Ostra Address Book Manager Print Setup</source>
        <translation>Ostra Address Book Manager Print Setup</translation>
    </message>
    <message>
        <source>Ret(&amp;X)</source>
        <translation>Back(&amp;X)</translation>
    </message>
    <message>
        <source>Print(&amp;P)</source>
        <translation>Print(&amp;P)</translation>
    </message>
    <message>
        <source>Export(&amp;P)</source>
        <translation>Export(&amp;P)</translation>
    </message>
    <message>
        <source>ClipBoard(&amp;C)</source>
        <translation>Clipboard(&amp;C)</translation>
    </message>
    <message>
        <source>PreView(&amp;V)</source>
        <translation>Preview(&amp;V)</translation>
    </message>
    <message>
        <source>Print Target (&amp;T)</source>
        <translation>What to Print(&amp;T)</translation>
    </message>
    <message>
        <source>Already Extracted</source>
        <translation>Cards shown</translation>
    </message>
    <message>
        <source>All Data Every Group</source>
        <translation>All cards of every group</translation>
    </message>
    <message>
        <source>Print Format (&amp;F)</source>
        <translation>Print Format(&amp;F)</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Simple</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Detailed</translation>
    </message>
    <message>
        <source>SelAll(&amp;A)</source>
        <translation>Select All(&amp;A)</translation>
    </message>
    <message>
        <source>DeSel(&amp;U)</source>
        <translation>Deselect All(&amp;U)</translation>
    </message>
    <message>
        <source>Print Layout</source>
        <translation>Print Layout</translation>
    </message>
    <message>
        <source>Magnify(&amp;%)</source>
        <translation>Scale(&amp;%)</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Memory(&amp;M)</source>
        <translation>Remember(&amp;M)</translation>
    </message>
    <message>
        <source>Initial(&amp;I)</source>
        <translation>Defaults(&amp;I)</translation>
    </message>
    <message>
        <source>Ret(&amp;R)</source>
        <translation>Back(&amp;R)</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Mail Address</source>
        <translation>Mail Address</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Nic Name</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>Zip</source>
        <translation>Postal Code</translation>
    </message>
    <message>
        <source>Home Address</source>
        <translation>Home Address</translation>
    </message>
    <message>
        <source>Tel</source>
        <translation>Tel</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>Fax</translation>
    </message>
    <message>
        <source>PHS</source>
        <translation>PHS</translation>
    </message>
    <message>
        <source>PGP User-ID</source>
        <translation>PGP User ID</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Other Address
Famiry,Given Name
TEL
URL</source>
        <translation>Other Address
Family, Given Name
Tel
URL</translation>
    </message>
    <message>
        <source>Note
Home Address
PublicKey
Others</source>
        <translation>Note
Home Address
Public Key
Others</translation>
    </message>
    <message>
        <source>%1 page</source>
        <translation>Pages: %1</translation>
    </message>
    <message>
        <source>First page (Ctrl+Home)</source>
        <translation>First page (Ctrl+Home)</translation>
    </message>
    <message>
        <source>Previous page (PgUp)</source>
        <translation>Previous page (PgUp)</translation>
    </message>
    <message>
        <source>Next page (PgDn)</source>
        <translation>Next page (PgDn)</translation>
    </message>
    <message>
        <source>Last page (Ctrl+End)</source>
        <translation>Last page (Ctrl+End)</translation>
    </message>
    <message>
        <source>Page %1 / %2</source>
        <translation>Page %1 / %2</translation>
    </message>
</context>
<context>
    <name>ImportWindow</name>
    <message>
        <source>Ostra Address Book Manager Import</source>
        <translation>Ostra Address Book Manager Import</translation>
    </message>
    <message>
        <source>Ret(&amp;X)</source>
        <translation>Back(&amp;X)</translation>
    </message>
    <message>
        <source>File Select(&amp;S)</source>
        <translation>Select File(&amp;S)</translation>
    </message>
    <message>
        <source>Execute(&amp;G)</source>
        <translation>Import(&amp;G)</translation>
    </message>
    <message>
        <source>Field Priority</source>
        <translation>Field Priority</translation>
    </message>
    <message>
        <source>^ &amp;B</source>
        <translation>^ &amp;B</translation>
    </message>
    <message>
        <source>v &amp;N</source>
        <translation>v &amp;N</translation>
    </message>
    <message>
        <source>Display Record(&amp;R)</source>
        <translation>Show Record(&amp;R)</translation>
    </message>
    <message>
        <source>Input Template</source>
        <translation>Import Template</translation>
    </message>
    <message>
        <source>File：</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Source field</source>
        <translation>Source Field</translation>
    </message>
    <message>
        <source>Ostra Section</source>
        <translation>Ostra Section</translation>
    </message>
    <message>
        <source>Encoding(&amp;E)</source>
        <translation>Encoding(&amp;E)</translation>
    </message>
    <message>
        <source>Folder(&amp;D)...</source>
        <translation>Folder(&amp;D)...</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Delimiter(&amp;L)</source>
        <translation>Delimiter(&amp;L)</translation>
    </message>
    <message>
        <source>Comma</source>
        <translation>Comma</translation>
    </message>
    <message>
        <source>Semicolon</source>
        <translation>Semicolon</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>header</source>
        <translation>Header row</translation>
    </message>
    <message>
        <source>no header</source>
        <translation>No header row</translation>
    </message>
    <message>
        <source>Importing...</source>
        <translation>Importing...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;1) Any CSV File</source>
        <translation>&amp;1) Any CSV File</translation>
    </message>
    <message>
        <source>&amp;2) Outlook Express Ver4</source>
        <translation>&amp;2) Outlook Express Ver4</translation>
    </message>
    <message>
        <source>&amp;3) Netscape Comunicator Ver4</source>
        <translation>&amp;3) Netscape Communicator Ver4</translation>
    </message>
    <message>
        <source>&amp;4) Ostra! Ver1.xx</source>
        <translation>&amp;4) Ostra! Ver1.xx</translation>
    </message>
    <message>
        <source>&amp;5) AL-MAIL32</source>
        <translation>&amp;5) AL-MAIL32</translation>
    </message>
    <message>
        <source>&amp;6) EdMax</source>
        <translation>&amp;6) EdMax</translation>
    </message>
    <message>
        <source>&amp;7) Datula</source>
        <translation>&amp;7) Datula</translation>
    </message>
    <message>
        <source>&amp;8) vCard File</source>
        <translation>&amp;8) vCard File</translation>
    </message>
    <message>
        <source>&amp;9) LDIF File</source>
        <translation>&amp;9) LDIF File</translation>
    </message>
    <message>
        <source>(Ignore)</source>
        <translation>(Ignore)</translation>
    </message>
    <message>
        <source>Group Name</source>
        <translation>Group Name</translation>
    </message>
    <message>
        <source>Mail Address</source>
        <translation>Mail Address</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Last name</source>
        <translation>Last Name</translation>
    </message>
    <message>
        <source>First name</source>
        <translation>First Name</translation>
    </message>
    <message>
        <source>Middle name</source>
        <translation>Middle Name</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Nic name</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>office:Zip</source>
        <translation>Work: Postal Code</translation>
    </message>
    <message>
        <source>office:Country</source>
        <translation>Work: Country</translation>
    </message>
    <message>
        <source>office:Prefectures</source>
        <translation>Work: Prefecture/State</translation>
    </message>
    <message>
        <source>office:Cities</source>
        <translation>Work: City</translation>
    </message>
    <message>
        <source>office:Number</source>
        <translation>Work: Street</translation>
    </message>
    <message>
        <source>office:Office</source>
        <translation>Work: Building</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organization</translation>
    </message>
    <message>
        <source>Org:Position</source>
        <translation>Organization: Position</translation>
    </message>
    <message>
        <source>Tel</source>
        <translation>Tel</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>Fax</translation>
    </message>
    <message>
        <source>PHS</source>
        <translation>PHS</translation>
    </message>
    <message>
        <source>Home:Zip</source>
        <translation>Home: Postal Code</translation>
    </message>
    <message>
        <source>Home:Country</source>
        <translation>Home: Country</translation>
    </message>
    <message>
        <source>Home:Prefectures</source>
        <translation>Home: Prefecture/State</translation>
    </message>
    <message>
        <source>Home:Cities</source>
        <translation>Home: City</translation>
    </message>
    <message>
        <source>Home:Number</source>
        <translation>Home: Street</translation>
    </message>
    <message>
        <source>Home:Tel</source>
        <translation>Home: Tel</translation>
    </message>
    <message>
        <source>PGP ID</source>
        <translation>PGP ID</translation>
    </message>
    <message>
        <source>Other Mail Address</source>
        <translation>Other Mail Address</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>Pager</source>
        <translation>Pager</translation>
    </message>
    <message>
        <source>Other Tel</source>
        <translation>Other Tel</translation>
    </message>
    <message>
        <source>Home:Fax</source>
        <translation>Home: Fax</translation>
    </message>
    <message>
        <source>Home:Street 2</source>
        <translation>Home: Street 2</translation>
    </message>
    <message>
        <source>Home:PO Box</source>
        <translation>Home: PO Box</translation>
    </message>
    <message>
        <source>office:PO Box</source>
        <translation>Work: PO Box</translation>
    </message>
    <message>
        <source>Other:Zip</source>
        <translation>Other: Postal Code</translation>
    </message>
    <message>
        <source>Other:Country</source>
        <translation>Other: Country</translation>
    </message>
    <message>
        <source>Other:Prefectures</source>
        <translation>Other: Prefecture/State</translation>
    </message>
    <message>
        <source>Other:Cities</source>
        <translation>Other: City</translation>
    </message>
    <message>
        <source>Other:Number</source>
        <translation>Other: Street</translation>
    </message>
    <message>
        <source>Other:Street 2</source>
        <translation>Other: Street 2</translation>
    </message>
    <message>
        <source>Other:PO Box</source>
        <translation>Other: PO Box</translation>
    </message>
    <message>
        <source>Name Prefix</source>
        <translation>Name Prefix</translation>
    </message>
    <message>
        <source>Name Suffix</source>
        <translation>Name Suffix</translation>
    </message>
    <message>
        <source>Birthday</source>
        <translation>Birthday</translation>
    </message>
    <message>
        <source>Birth Year</source>
        <translation>Birth Year</translation>
    </message>
    <message>
        <source>Birth Month</source>
        <translation>Birth Month</translation>
    </message>
    <message>
        <source>Birth Day</source>
        <translation>Birth Day</translation>
    </message>
    <message>
        <source>Other Group Name</source>
        <translation>Other Group Name</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>office:Street 2</source>
        <translation>Work: Street 2</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
</context>
<context>
    <name>OutsideChangeWatcher</name>
    <message>
        <source>&amp;Merge now</source>
        <translation>&amp;Merge now</translation>
    </message>
    <message>
        <source>&amp;Ignore until saving</source>
        <translation>&amp;Ignore until saving</translation>
    </message>
    <message>
        <source>Another program changed the address files of %1.</source>
        <translation>Another program changed the address files of %1.</translation>
    </message>
    <message>
        <source>Merge the change into memory now, or leave it until saving asks about it?</source>
        <translation>Merge the change into memory now, or leave it until saving asks about it?</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Data Modified
Are you save?</source>
        <translation>Data modified. Save the changes?</translation>
    </message>
    <message>
        <source>No Hit Address</source>
        <translation>No matching address.</translation>
    </message>
    <message>
        <source>Add Address Group</source>
        <translation>Add Group</translation>
    </message>
    <message>
        <source>Enter Group Name</source>
        <translation>Enter the name of the group:</translation>
    </message>
    <message>
        <source>Add New Group</source>
        <translation>Add New Group</translation>
    </message>
    <message>
        <source>Enter Group New Name</source>
        <translation>Enter the name of the new group:</translation>
    </message>
    <message>
        <source>Modify Group Name</source>
        <translation>Rename Group</translation>
    </message>
    <message>
        <source>Modify NicName</source>
        <translation>Change Nickname</translation>
    </message>
    <message>
        <source>Enter NicName</source>
        <translation>Enter the nickname:</translation>
    </message>
    <message>
        <source>No card is shown: check the groups to export first.</source>
        <translation>No card is shown: check the groups to export first.</translation>
    </message>
    <message>
        <source>Write the CSV file in UTF-8 (with a byte-order mark, as spreadsheet programs expect) or in Shift-JIS (CP932)?</source>
        <translation>Write the CSV file in UTF-8 (with a byte-order mark, as spreadsheet programs expect) or in Shift-JIS (CP932)?</translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>Shift-JIS</source>
        <translation>Shift-JIS</translation>
    </message>
    <message>
        <source>Sec Name must be a property name without &quot;:&quot; and &quot;;&quot;.</source>
        <translation>The section name must be a property name without &quot;:&quot; or &quot;;&quot;.</translation>
    </message>
    <message>
        <source>Delete this section. Okay?</source>
        <translation>Delete this section?</translation>
    </message>
    <message>
        <source>The group tree is empty: there is no folder to import into.</source>
        <translation>The group tree is empty: there is no folder to import into.</translation>
    </message>
    <message>
        <source>No Print Data !</source>
        <translation>Nothing to print.</translation>
    </message>
    <message>
        <source>Can not start printing.</source>
        <translation>Cannot start printing.</translation>
    </message>
    <message>
        <source>Printing failed.</source>
        <translation>Printing failed.</translation>
    </message>
    <message>
        <source>The address book stores Japanese Shift-JIS (CP932) text, which cannot hold these characters:
%1

Please replace them. Nothing was changed.</source>
        <translation>The address book stores Japanese Shift-JIS (CP932) text, which cannot hold these characters:
%1

Please replace them. Nothing was changed.</translation>
    </message>
    <message>
        <source>CSV files</source>
        <translation>CSV files</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Text files</translation>
    </message>
    <message>
        <source>vCard files</source>
        <translation>vCard files</translation>
    </message>
    <message>
        <source>LDIF files</source>
        <translation>LDIF files</translation>
    </message>
    <message>
        <source>ALMAIL files</source>
        <translation>ALMAIL files</translation>
    </message>
    <message>
        <source>Datula Address Files</source>
        <translation>Datula address files</translation>
    </message>
    <message>
        <source>%1
File open error</source>
        <translation>%1
Cannot open the file.</translation>
    </message>
    <message>
        <source>%1
File read error</source>
        <translation>%1
Cannot read the file.</translation>
    </message>
    <message>
        <source>%1
This is a folder, not a file</source>
        <translation>%1
This is a folder, not a file.</translation>
    </message>
    <message>
        <source>%1
Not a file (a device or socket)</source>
        <translation>%1
This is not a file (it is a device or socket).</translation>
    </message>
    <message>
        <source>%1
File too large (over 1 GiB)</source>
        <translation>%1
The file is too large (over 1 GiB).</translation>
    </message>
    <message>
        <source>%1
File create error</source>
        <translation>%1
Cannot create the file.</translation>
    </message>
    <message>
        <source>%1
Can not delete old file.</source>
        <translation>%1
Cannot delete the old file.</translation>
    </message>
    <message>
        <source>%1
File create error
%2</source>
        <translation>%1
Cannot create the file.
%2</translation>
    </message>
    <message>
        <source>%1
Can not delete old file.
%2</source>
        <translation>%1
Cannot delete the old file.
%2</translation>
    </message>
    <message>
        <source>%1
Folder read error</source>
        <translation>%1
Cannot read the folder.</translation>
    </message>
    <message>
        <source>%1
An address file whose name is neither UTF-8 nor Shift-JIS is in the way</source>
        <translation>%1
Not saved: an address file whose name is neither UTF-8 nor Shift-JIS is in the way.</translation>
    </message>
    <message>
        <source>%1
Not saved: some of its address files could not be read. Reload when they can be.</source>
        <translation>%1
Not saved: some of its address files could not be read. Reload when they can be.</translation>
    </message>
    <message>
        <source>%1
The address book is being saved by another window or command. Try again.</source>
        <translation>%1
The address book is being saved by another window or command. Try again.</translation>
    </message>
    <message>
        <source>%1
Group is modified by Q7
Are you reload?
(Yes: the changes made by another program are merged.)</source>
        <translation>%1
Another program has changed the files of this group since they were read.
Its changes are merged into yours before saving.</translation>
    </message>
    <message>
        <source>%1
Group is modified by Q7
Are you reload?</source>
        <translation>%1
Another program has changed the files of this group since they were read.
Merge its changes into yours before saving?
(Yes: merge and save. Ignore: save over its changes. Cancel: do not save.)</translation>
    </message>
    <message>
        <source>%1
No column holds e-mail addresses: map the column of the addresses to &quot;Mail Address&quot;.</source>
        <translation>%1
No column holds e-mail addresses: map the column of the addresses to &quot;Mail Address&quot;.</translation>
    </message>
    <message>
        <source>no &quot;@&quot; in the e-mail address</source>
        <translation>no &quot;@&quot; in the e-mail address</translation>
    </message>
    <message>
        <source>%1
No vCard (BEGIN:VCARD) in this file.</source>
        <translation>%1
No vCard (BEGIN:VCARD) in this file.</translation>
    </message>
    <message>
        <source>%1
No LDIF entry (dn:) in this file.</source>
        <translation>%1
No LDIF entry (dn:) in this file.</translation>
    </message>
    <message>
        <source>Group[%1] is can not convert</source>
        <translation>Group [%1] cannot be converted.</translation>
    </message>
    <message>
        <source>File &quot;%1.adr&quot; File read error</source>
        <translation>Cannot read the file &quot;%1.adr&quot;.</translation>
    </message>
    <message>
        <source>File &quot;%1.adr&quot; This is a folder, not a file</source>
        <translation>&quot;%1.adr&quot; is a folder, not a file.</translation>
    </message>
    <message>
        <source>File &quot;%1.adr&quot; Not a file (a device or socket)</source>
        <translation>&quot;%1.adr&quot; is not a file (it is a device or socket).</translation>
    </message>
    <message>
        <source>File &quot;%1.adr&quot; File too large (over 1 GiB)</source>
        <translation>The file &quot;%1.adr&quot; is too large (over 1 GiB).</translation>
    </message>
    <message>
        <source>File &quot;%1.adr&quot; File open error</source>
        <translation>Cannot open the file &quot;%1.adr&quot;.</translation>
    </message>
    <message>
        <source>%1 cards written to
%2</source>
        <translation>%1 card(s) written to
%2</translation>
    </message>
    <message>
        <source>%1
%2
Address Delete Okay?</source>
        <translation>%1
%2
Delete this address?</translation>
    </message>
    <message>
        <source>%1
has Chiled Group. Can net Delete.</source>
        <translation>%1
has child groups and cannot be deleted.</translation>
    </message>
    <message>
        <source>%1
to delete. Are you Okey?</source>
        <translation>%1
Delete this group?</translation>
    </message>
    <message>
        <source>%1
Has %2 件所属しています
先に所属を抹消して下さい。</source>
        <translation>%1
%2 cards belong to this group.
Remove them from the group first.</translation>
    </message>
    <message>
        <source>%1
Delete from disk. Are you Okey?</source>
        <translation>%1
Delete its folder from the disk?</translation>
    </message>
    <message>
        <source>%1
Can not rename folder.</source>
        <translation>%1
Cannot rename the folder.</translation>
    </message>
    <message>
        <source>Group&lt;%1&gt;can not be used as a folder name.</source>
        <translation>Group &lt;%1&gt; cannot be used as a folder name.</translation>
    </message>
    <message>
        <source>Group&lt;%1&gt;is already exist.</source>
        <translation>Group &lt;%1&gt; already exists.</translation>
    </message>
    <message>
        <source>%1 is not execute.</source>
        <translation>Cannot run %1.</translation>
    </message>
    <message>
        <source>The address book folder was not found. Choose the mail client's data folder (the folder that holds &quot;AddrBook&quot;), or start with an empty book?
%1</source>
        <translation>The address book folder was not found. Choose the mail client's data folder (the folder that holds &quot;AddrBook&quot;), or start with an empty book?
%1</translation>
    </message>
    <message>
        <source>Choose Folder...</source>
        <translation>Choose Folder...</translation>
    </message>
    <message>
        <source>Empty Book</source>
        <translation>Empty Book</translation>
    </message>
    <message>
        <source>Some cards could not be imported:</source>
        <translation>Some cards could not be imported:</translation>
    </message>
    <message>
        <source>Some characters cannot be held in Shift-JIS and were replaced by &quot;?&quot;:</source>
        <translation>Some characters cannot be held in Shift-JIS and were replaced by &quot;?&quot;:</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... and %1 more</translation>
    </message>
    <message>
        <source>no e-mail address</source>
        <translation>no e-mail address</translation>
    </message>
    <message>
        <source>control character in the e-mail address</source>
        <translation>control character in the e-mail address</translation>
    </message>
    <message>
        <source>unreadable LDIF record, left out</source>
        <translation>unreadable LDIF record, left out</translation>
    </message>
    <message>
        <source>value given as a URL (:&lt;), not read</source>
        <translation>value given as a URL (:&lt;), not read</translation>
    </message>
    <message>
        <source>change record, not an entry: left out</source>
        <translation>change record, not an entry: left out</translation>
    </message>
    <message>
        <source>Some folders or files of the address book were skipped:</source>
        <translation>Some folders or files of the address book were skipped:</translation>
    </message>
    <message>
        <source>Folder read error</source>
        <translation>Cannot read the folder</translation>
    </message>
    <message>
        <source>Name is neither UTF-8 nor Shift-JIS</source>
        <translation>Name is neither UTF-8 nor Shift-JIS</translation>
    </message>
    <message>
        <source>(%1 more)</source>
        <translation>(%1 more)</translation>
    </message>
    <message>
        <source>Folders nested more than %1 levels deep are not loaded</source>
        <translation>Folders nested more than %1 levels deep are not loaded</translation>
    </message>
    <message>
        <source>The server could not be reached</source>
        <translation>The server could not be reached</translation>
    </message>
    <message>
        <source>The server did not answer in time</source>
        <translation>The server did not answer in time</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>Wrong user name or password</source>
        <translation>Wrong user name or password</translation>
    </message>
    <message>
        <source>no e-mail address</source>
        <translation>no e-mail address</translation>
    </message>
    <message>
        <source>e-mail address with characters CP932 cannot hold</source>
        <translation>e-mail address with characters CP932 cannot hold</translation>
    </message>
    <message>
        <source>e-mail address another server card has</source>
        <translation>e-mail address another server card has</translation>
    </message>
    <message>
        <source>no UID</source>
        <translation>no UID</translation>
    </message>
    <message>
        <source>The collection on the server is empty, but cards were synced with it before. Nothing was deleted.</source>
        <translation>The collection on the server is empty, but cards were synced with it before. Nothing was deleted.</translation>
    </message>
    <message>
        <source>The collection was not found on the server.</source>
        <translation>The collection was not found on the server.</translation>
    </message>
    <message>
        <source>This sync would delete more than half of the group's cards. Nothing was deleted.</source>
        <translation>This sync would delete more than half of the group's cards. Nothing was deleted.</translation>
    </message>
    <message>
        <source>The sync was cancelled.</source>
        <translation>The sync was cancelled.</translation>
    </message>
    <message>
        <source>The group could not be saved.</source>
        <translation>The group could not be saved.</translation>
    </message>
    <message>
        <source>The sync state could not be written.</source>
        <translation>The sync state could not be written.</translation>
    </message>
    <message>
        <source>The server refused the request</source>
        <translation>The server refused the request</translation>
    </message>
    <message>
        <source>Not found on the server</source>
        <translation>Not found on the server</translation>
    </message>
    <message>
        <source>The card was changed on the server meanwhile</source>
        <translation>The card was changed on the server meanwhile</translation>
    </message>
    <message>
        <source>The server refused the card as a conflict</source>
        <translation>The server refused the card as a conflict</translation>
    </message>
    <message>
        <source>The server no longer knows the sync state</source>
        <translation>The server no longer knows the sync state</translation>
    </message>
    <message>
        <source>The server&apos;s certificate was refused</source>
        <translation>The server&apos;s certificate was refused</translation>
    </message>
    <message>
        <source>The server&apos;s answer could not be read</source>
        <translation>The server&apos;s answer could not be read</translation>
    </message>
    <message>
        <source>The server reported an error</source>
        <translation>The server reported an error</translation>
    </message>
    <message>
        <source>%1 groups saved</source>
        <translation>%1 groups saved</translation>
    </message>
    <message>
        <source>1 group saved</source>
        <translation>1 group saved</translation>
    </message>
    <message>
        <source>Nothing to save</source>
        <translation>Nothing to save</translation>
    </message>
    <message>
        <source>Save failed: %1</source>
        <translation>Save failed: %1</translation>
    </message>
    <message>
        <source>Address book reloaded from %1</source>
        <translation>Address book reloaded from %1</translation>
    </message>
    <message>
        <source>Import cancelled: %1 cards imported into %2</source>
        <translation>Import cancelled: %1 cards imported into %2</translation>
    </message>
    <message>
        <source>Import cancelled: 1 card imported into %1</source>
        <translation>Import cancelled: 1 card imported into %1</translation>
    </message>
    <message>
        <source>Import failed: %1 cards imported into %2</source>
        <translation>Import failed: %1 cards imported into %2</translation>
    </message>
    <message>
        <source>Import failed: 1 card imported into %1</source>
        <translation>Import failed: 1 card imported into %1</translation>
    </message>
    <message>
        <source>Import failed: %1</source>
        <translation>Import failed: %1</translation>
    </message>
    <message>
        <source>%1 cards imported into %2</source>
        <translation>%1 cards imported into %2</translation>
    </message>
    <message>
        <source>1 card imported into %1</source>
        <translation>1 card imported into %1</translation>
    </message>
    <message>
        <source>%1 cards written to %2</source>
        <translation>%1 cards written to %2</translation>
    </message>
    <message>
        <source>1 card written to %1</source>
        <translation>1 card written to %1</translation>
    </message>
    <message>
        <source>Text file written to %1</source>
        <translation>Text file written to %1</translation>
    </message>
    <message>
        <source>Export failed: %1</source>
        <translation>Export failed: %1</translation>
    </message>
    <message>
        <source>%1
The settings cannot be saved in this file: window places and the choices made are lost when the program ends.</source>
        <translation>%1
The settings cannot be saved in this file: window places and the choices made are lost when the program ends.</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Accounts</translation>
    </message>
    <message>
        <source>Enter a name, a server address (http:// or https://) and a user name.</source>
        <translation>Enter a name, a server address (http:// or https://) and a user name.</translation>
    </message>
    <message>
        <source>The sync settings could not be saved.</source>
        <translation>The sync settings could not be saved.</translation>
    </message>
    <message>
        <source>Choose or save an account first.</source>
        <translation>Choose or save an account first.</translation>
    </message>
    <message>
        <source>The server named no place for new address books. Find address books from the server's base address first.</source>
        <translation>The server named no place for new address books. Find address books from the server's base address first.</translation>
    </message>
    <message>
        <source>Name of the new address book:</source>
        <translation>Name of the new address book:</translation>
    </message>
    <message>
        <source>The password could not be kept in the password store.</source>
        <translation>The password could not be kept in the password store.</translation>
    </message>
    <message>
        <source>No address book was found. Create one with &quot;New address book&quot;.</source>
        <translation>No address book was found. Create one with &quot;New address book&quot;.</translation>
    </message>
    <message>
        <source>The server %1 shows a certificate that is not trusted:
%2
Accept this certificate for this server?</source>
        <translation>The server %1 shows a certificate that is not trusted:
%2
Accept this certificate for this server?</translation>
    </message>
    <message>
        <source>%1
Details: %2</source>
        <translation>%1
Details: %2</translation>
    </message>
    <message>
        <source>Remember the password in the desktop's password store</source>
        <translation>Remember the password in the desktop's password store</translation>
    </message>
    <message>
        <source>Account name:</source>
        <translation>Account name:</translation>
    </message>
    <message>
        <source>Server address:</source>
        <translation>Server address:</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>New account</source>
        <translation>New account</translation>
    </message>
    <message>
        <source>Save account(&amp;S)</source>
        <translation>Save account(&amp;S)</translation>
    </message>
    <message>
        <source>Find address books(&amp;F)</source>
        <translation>Find address books(&amp;F)</translation>
    </message>
    <message>
        <source>New address book(&amp;N)</source>
        <translation>New address book(&amp;N)</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Pair(&amp;P)</source>
        <translation>Pair(&amp;P)</translation>
    </message>
    <message>
        <source>Remove pair(&amp;R)</source>
        <translation>Remove pair(&amp;R)</translation>
    </message>
    <message>
        <source>Sync(&amp;Y)</source>
        <translation>Sync(&amp;Y)</translation>
    </message>
    <message>
        <source>Close(&amp;C)</source>
        <translation>Close(&amp;C)</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>Address books on the server</source>
        <translation>Address books on the server</translation>
    </message>
    <message>
        <source>Synced pairs</source>
        <translation>Synced pairs</translation>
    </message>
    <message>
        <source>The server %1 shows a certificate that is not trusted:</source>
        <translation>The server %1 shows a certificate that is not trusted:</translation>
    </message>
    <message>
        <source>Accept this certificate for this server?</source>
        <translation>Accept this certificate for this server?</translation>
    </message>
    <message>
        <source>Password of %1:</source>
        <translation>Password of %1:</translation>
    </message>
    <message>
        <source>Syncing %1</source>
        <translation>Syncing %1</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Remember this password in the desktop's password store?</source>
        <translation>Remember this password in the desktop's password store?</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>The sync of %1 stopped: %2
Sync anyway?</source>
        <translation>The sync of %1 stopped: %2
Sync anyway?</translation>
    </message>
    <message>
        <source>The sync of %1 failed: its account is not set up.</source>
        <translation>The sync of %1 failed: its account is not set up.</translation>
    </message>
    <message>
        <source>The sync of %1 failed: the group is not in this book.</source>
        <translation>The sync of %1 failed: the group is not in this book.</translation>
    </message>
    <message>
        <source>The sync of %1 failed: %2</source>
        <translation>The sync of %1 failed: %2</translation>
    </message>
    <message>
        <source>Cards changed on both sides in %1: %2</source>
        <translation>Cards changed on both sides in %1: %2</translation>
    </message>
    <message>
        <source>Keep mine</source>
        <translation>Keep mine</translation>
    </message>
    <message>
        <source>Keep server's</source>
        <translation>Keep server's</translation>
    </message>
    <message>
        <source>Sync: %1 sent, %2 received</source>
        <translation>Sync: %1 sent, %2 received</translation>
    </message>
    <message>
        <source>Sync failed: %1</source>
        <translation>Sync failed: %1</translation>
    </message>
    <message>
        <source>Sent: %1
Received: %2
Deleted here: %3
Deleted on the server: %4
Merged: %5
Conflicts: %6
Held locally with characters replaced: %7
Not kept here: %8</source>
        <translation>Sent: %1
Received: %2
Deleted here: %3
Deleted on the server: %4
Merged: %5
Conflicts: %6
Held locally with characters replaced: %7
Not kept here: %8</translation>
    </message>
    <message>
        <source>No group of this book is set up to sync. Set it up in Accounts.</source>
        <translation>No group of this book is set up to sync. Set it up in Accounts.</translation>
    </message>
</context>
</TS>
