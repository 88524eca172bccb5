<?xml version="1.0" encoding="UTF-8"?>
<!-- Laser guide file: an XML list of polylines per ply or core, each point
     written as "x,y,z". Only the boundary and the markers are projected. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" version="1.0" encoding="UTF-8" indent="yes"/>
  <xsl:strip-space elements="*"/>

  <xsl:template match="/Root">
    <LaserGuide document="{Document/FileName}">
      <xsl:for-each select="Document/ApplicationData/Ply | Document/ApplicationData/ParametricConstantCore">
        <Part step="{Step}" name="{Name}">
          <xsl:for-each select="ObjectData/Boundary | ObjectData/Marker">
            <Polyline type="{local-name()}">
              <xsl:attribute name="closed">
                <xsl:choose>
                  <xsl:when test="self::Boundary">true</xsl:when>
                  <xsl:otherwise><xsl:value-of select="Polydata/@closed"/></xsl:otherwise>
                </xsl:choose>
              </xsl:attribute>
              <xsl:for-each select="Polydata/Point">
                <Pt><xsl:value-of select="concat(X, ',', Y, ',', Z)"/></Pt>
              </xsl:for-each>
            </Polyline>
          </xsl:for-each>
        </Part>
      </xsl:for-each>
    </LaserGuide>
  </xsl:template>
</xsl:stylesheet>
