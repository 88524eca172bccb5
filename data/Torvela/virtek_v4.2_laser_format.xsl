<?xml version="1.0" encoding="UTF-8"?>
<!-- VIRTEK 4.2 ply file: "VERSION 4.2", then per ply or core
     "LAYER step name" and its polylines as "POLYLINE n OPEN|CLOSED" with n
     lines "x y z"; "ENDLAYER" closes a layer. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:strip-space elements="*"/>
  <xsl:variable name="nl" select="'&#10;'"/>

  <xsl:template match="/Root">
    <xsl:value-of select="concat('VERSION 4.2', $nl)"/>
    <xsl:for-each select="Document/ApplicationData/Ply | Document/ApplicationData/ParametricConstantCore">
      <xsl:value-of select="concat('LAYER ', Step, ' ', Name, $nl)"/>
      <xsl:for-each select="ObjectData/Boundary | ObjectData/Marker">
        <xsl:value-of select="concat('POLYLINE ', count(Polydata/Point), ' ')"/>
        <xsl:choose>
          <xsl:when test="self::Boundary or Polydata/@closed = 'true'">CLOSED</xsl:when>
          <xsl:otherwise>OPEN</xsl:otherwise>
        </xsl:choose>
        <xsl:value-of select="$nl"/>
        <xsl:for-each select="Polydata/Point">
          <xsl:value-of select="concat(X, ' ', Y, ' ', Z, $nl)"/>
        </xsl:for-each>
      </xsl:for-each>
      <xsl:value-of select="concat('ENDLAYER', $nl)"/>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
